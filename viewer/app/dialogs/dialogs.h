// Every message box and modal dialog of the viewer goes through Dialogs, so
// that tests install a scripted one and no test blocks in a modal loop.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace corvina::dialogs {

enum class Icon { None, Error, Warning, Information };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with one OK button; an empty title is "Error" for the
    // error icon and the program's title otherwise.
    virtual void show_message(const QString& text, const QString& title, Icon icon) = 0;
    // QDialog::exec's result.
    virtual int run_dialog(QDialog& dialog) = 0;
    // File Open: the chosen files, none when cancelled.
    virtual QStringList open_file_names(QWidget* parent, const QString& caption, const QString& filter) = 0;
};

class QtDialogs final : public Dialogs {
public:
    void show_message(const QString& text, const QString& title, Icon icon) override;
    int run_dialog(QDialog& dialog) override;
    QStringList open_file_names(QWidget* parent, const QString& caption, const QString& filter) override;
};

// Records what would have been shown and answers as told.
class ScriptedDialogs final : public Dialogs {
public:
    struct Message {
        QString text;
        QString title;
        Icon icon;
    };
    void show_message(const QString& text, const QString& title, Icon icon) override;
    int run_dialog(QDialog& dialog) override;
    QStringList open_file_names(QWidget* parent, const QString& caption, const QString& filter) override;

    QList<Message> messages;
    QStringList dialogs_run;  // their objectNames
    // Called with the dialog as if the user worked it; its result is exec's.
    std::function<int(QDialog&)> on_dialog = [](QDialog&) { return 0; };
    QStringList files_to_open;
};

// The program's dialogs: the real ones unless a test installed others.
Dialogs& dialogs();
void set_dialogs(Dialogs* dialogs);

}  // namespace corvina::dialogs

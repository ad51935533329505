// Every message box and modal dialog of the requester goes through Dialogs,
// so that tests can install a scripted one and no test blocks in a modal loop.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QDialog;
class QLineEdit;

namespace sendix::widgets {

enum class Icon { None, Critical, Question, Exclamation, Information };

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The numbers are the ones callers store and compare (a copy that reports
// 1 for success, 3 for Abort and 5 for Ignore uses them directly).
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with one OK button.
    virtual void show_message(const QString& text, const QString& title, Icon icon) = 0;

    // A message box with a choice; `default_button` counts the buttons from 0.
    virtual Answer ask_question(const QString& text, const QString& title, Icon icon, Buttons buttons,
                                int default_button = 0) = 0;

    // A line of text; no value when the user cancels. With `password` the
    // box echoes "*".
    virtual std::optional<QString> ask_text(const QString& prompt, const QString& title, const QString& initial,
                                            bool password = false) = 0;

    // A password box (it echoes "*", holds at most `max_length` characters);
    // no value when the user cancels. What is typed is never shown or kept.
    virtual std::optional<QString> ask_password(const QString& prompt, const QString& title, int max_length) = 0;

    // Runs a modal dialog; the result is QDialog::exec's.
    virtual int run_dialog(QDialog& dialog) = 0;

    // The window the boxes belong to from now on: the splash while the
    // program loads, then the main window. A box with an owner is modal to
    // it and gives the focus back to it when it closes.
    virtual void set_parent(QWidget*) { }
};

// Makes `box` a password box: it echoes "*" for every character, and what
// is typed cannot be copied out, dragged away or shown by its menu.
void make_password_box(QLineEdit& box);

// The real dialogs: QMessageBox, QInputDialog and QDialog::exec.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) { }
    void set_parent(QWidget* parent) override { parent_ = parent; }

    void show_message(const QString& text, const QString& title, Icon icon) override;
    Answer ask_question(const QString& text, const QString& title, Icon icon, Buttons buttons,
                        int default_button = 0) override;
    std::optional<QString> ask_text(const QString& prompt, const QString& title, const QString& initial,
                                    bool password = false) override;
    std::optional<QString> ask_password(const QString& prompt, const QString& title, int max_length) override;
    int run_dialog(QDialog& dialog) override;

private:
    // The parent while it is there and shown: the splash closes (and is
    // deleted) during the load, and a hidden window cannot hold a box.
    QWidget* owner() const;

    QPointer<QWidget> parent_;
};

}  // namespace sendix::widgets

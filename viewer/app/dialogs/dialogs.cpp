// The real dialogs and the scripted ones.
#include "viewer/app/dialogs/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace corvina::dialogs {

// Provides two interchangeable ways of asking the user something, one that opens Qt's modal
// windows and one that records the request and returns prepared answers. Callers reach whichever
// is current through dialogs(), and set_dialogs() switches between them by changing one shared
// pointer.
void QtDialogs::show_message(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box;
    box.setText(text);
    QMessageBox::Icon qt_icon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Error:
        qt_icon = QMessageBox::Critical;
        break;
    case Icon::Warning:
        qt_icon = QMessageBox::Warning;
        break;
    case Icon::Information:
        qt_icon = QMessageBox::Information;
        break;
    case Icon::None:
        break;
    }
    box.setIcon(qt_icon);
    box.setWindowTitle(!title.isEmpty()      ? title
                       : icon == Icon::Error ? QStringLiteral("Error")
                                             : QStringLiteral("Corvina"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int QtDialogs::run_dialog(QDialog& dialog)
{
    return dialog.exec();
}

QStringList QtDialogs::open_file_names(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

void ScriptedDialogs::show_message(const QString& text, const QString& title, Icon icon)
{
    messages.append({text, title, icon});
}

// The dialog is never executed here, so a handler that calls accept() must still return
// QDialog::Accepted itself.
int ScriptedDialogs::run_dialog(QDialog& dialog)
{
    dialogs_run.append(dialog.objectName());
    return on_dialog(dialog);
}

QStringList ScriptedDialogs::open_file_names(QWidget*, const QString&, const QString&)
{
    return files_to_open;
}

namespace {
Dialogs* installed = nullptr;
}

Dialogs& dialogs()
{
    static QtDialogs real;
    return installed ? *installed : real;
}

// The pointer is not owned: the object must outlive its use here. Passing null brings the Qt
// dialogs back.
void set_dialogs(Dialogs* d)
{
    installed = d;
}

}  // namespace corvina::dialogs

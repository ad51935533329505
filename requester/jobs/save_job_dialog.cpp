// The save dialog's form and its name rule.
#include "jobs/save_job_dialog.h"

#include "jobs/submission_strings.h"
#include "widgets/dialogs.h"
#include "widgets/named_widget.h"
#include "platform/paths.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sendix::jobs {

// Supplies the dialog that names a job to be saved, along with the rule for such names. The key
// rule works at two points: the event filter applies it to keys typed into the text box, and
// is_save_name applies it to the whole name when OK is clicked. Only a name that passes is turned
// into the two file paths handed to the save_job hook, and the dialog closes as accepted unless
// that hook returns false. The length limit is set once, in the constructor, from the recall
// folder's path.
bool save_name_key_accepted(QChar typed)
{
    const char16_t c = typed.unicode();
    return c == u'\b' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Stricter than the key rule: a backspace passes as a key but not as part of a name, and a name of
// blanks alone is refused.
bool is_save_name(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (const QChar c : name)
        if (c == u'\b' || !save_name_key_accepted(c))
            return false;
    return true;
}

int save_name_limit(const QString& recall_dir)
{
    // The 1 is the separator and the 4 is ".JOB". A folder path of 11 characters leaves 240 - 16 =
    // 224; one of 235 or more leaves 0 instead of a negative length.
    return std::max(0, 240 - static_cast<int>(recall_dir.trimmed().size() + 1 + 4));
}

SaveJobDialog::SaveJobDialog(widgets::Dialogs& dialogs, const QString& recall_dir, const QString& job_name,
                             QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), recall_dir_(recall_dir.trimmed())
{
    setObjectName(QStringLiteral("frmSaveJob"));
    setWindowTitle(platform::load_string(str::SaveJobCaption));
    lblJob = new QLabel(platform::load_string(str::SaveJobLabel), this);
    lblJob->setObjectName(QStringLiteral("lblJob"));
    txtJobName = new QLineEdit(this);
    txtJobName->setObjectName(QStringLiteral("txtJobName"));
    // The line edit cuts longer text to this length, so a long job name may appear shortened.
    txtJobName->setMaxLength(save_name_limit(recall_dir));
    txtJobName->setText(job_name);
    txtJobName->installEventFilter(this);
    QHBoxLayout* buttons = widgets::ok_cancel_row(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblJob);
    layout->addWidget(txtJobName);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &SaveJobDialog::ok_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &SaveJobDialog::cancel_clicked);
}

bool SaveJobDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtJobName) {
        // The selection waits for the event loop, because the mouse press that brought the focus
        // would otherwise set the cursor afterwards and clear it.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtJobName, &QLineEdit::selectAll);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            // Keys without a character (arrows, Home, Delete) move and edit as usual.
            if (key->key() != Qt::Key_Backspace && !typed.isEmpty() && typed.front().isPrint() &&
                !(key->modifiers() & Qt::ControlModifier)) {
                // One key event can carry several characters; a single bad one rejects them all,
                // and returning true keeps the event from the text box.
                if (!std::all_of(typed.begin(), typed.end(), save_name_key_accepted)) {
                    QApplication::beep();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SaveJobDialog::ok_clicked()
{
    const QString name = txtJobName->text().trimmed();
    // A pasted name is held to the same rule as a typed one.
    if (!is_save_name(name)) {
        QApplication::beep();
        return;
    }
    const QString job_file = platform::join_path(recall_dir_, name + QStringLiteral(".JOB"));
    const QString pen_file = platform::join_path(recall_dir_, name + QStringLiteral(".PEN"));
    if (QFileInfo::exists(job_file) &&
        dialogs_.ask_question(platform::load_string(str::JobFileExists), platform::load_string(str::FileExistsTitle),
                              widgets::Icon::None, widgets::Buttons::OkCancel) != widgets::Answer::Ok)
        return;
    // The dialog stays open when the hook fails, so the user can try another name; with no hook
    // set it is simply accepted.
    if (save_job && !save_job(job_file, pen_file))
        return;
    accept();
}

void SaveJobDialog::cancel_clicked()
{
    reject();
}

}  // namespace sendix::jobs

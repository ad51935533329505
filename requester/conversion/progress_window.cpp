// Captions from the string table, controls named as the form names them,
// handlers connected explicitly.
#include "conversion/progress_window.h"

#include "conversion/conversion_strings.h"
#include "platform/string_table.h"
#include "widgets/named_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace sendix::conversion {
ProgressWindow::ProgressWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      escape_status_(platform::load_string(str::Aborting))
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(platform::load_string(platform::str::ProgramName));
    // Shown without blocking, yet modal: while a converter runs the pending
    // events are processed, and a click on the main window must not start
    // another command in the middle of this one.
    setWindowModality(Qt::ApplicationModal);
    lblStatus = widgets::named(new QLabel(platform::load_string(str::ConvertingPleaseWait), this), "lblStatus");
    lblStatus->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Keys come to the window, not to a control that might eat Escape.
    setFocusPolicy(Qt::StrongFocus);
}

void ProgressWindow::set_status(const QString& text)
{
    lblStatus->setText(text);
    if (isVisible())
        lblStatus->repaint();
}

QString ProgressWindow::status() const
{
    return lblStatus->text();
}

void ProgressWindow::escape_pressed()
{
    abort_requested_ = true;
    set_status(escape_status_);
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        escape_pressed();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The batch hides the window; the user stops it with Escape.
    event->ignore();
}

void ProgressWindow::reject()
{
    // QDialog would hide itself on Escape: the window stays while the batch runs.
}

}  // namespace sendix::conversion

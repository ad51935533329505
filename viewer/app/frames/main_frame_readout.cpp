// The main frame's readouts of the active view (its zoom and the pointer's
// place in the status bar, a measurement in the message pane), the refit
// option it hands to every view, and Full Screen.
#include "viewer/app/frames/main_frame.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {

namespace {

const char* refit_key = "View/Refit on resize";

}  // namespace

void CMainFrame::create_readout()
{
    zoom_pane_ = new QLabel(this);
    zoom_pane_->setObjectName(QStringLiteral("paneZoom"));
    position_pane_ = new QLabel(this);
    position_pane_->setObjectName(QStringLiteral("panePosition"));
    for (QLabel* pane : {position_pane_, zoom_pane_}) {
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
    }
    zoom_pane_->setMinimumWidth(zoom_pane_->fontMetrics().horizontalAdvance(QStringLiteral("Zoom 0.00%WW")));
    position_pane_->setMinimumWidth(
        position_pane_->fontMetrics().horizontalAdvance(QStringLiteral("00000, 00000 px  0000.00, 0000.00 mmWW")));
    // Before the lock keys' indicators, which stay at the right.
    statusBar()->addPermanentWidget(position_pane_);
    statusBar()->addPermanentWidget(zoom_pane_);
    const bool refit = QSettings().value(QLatin1String(refit_key), false).toBool();
    action(ID_ZOOM_REFIT_ON_RESIZE)->setChecked(refit);
}

void CMainFrame::update_readout()
{
    views::CCorvinaView* view = active_view();
    zoom_pane_->setText(view ? view->zoom_readout() : QString());
    position_pane_->setText(view ? view->pointer_readout() : QString());
    const QString measure = view ? view->measure_text() : QString();
    message_pane_->setText(measure.isEmpty() ? string_text(57345) : measure);
}

void CMainFrame::set_refit_on_resize(bool on)
{
    QSettings().setValue(QLatin1String(refit_key), on);
    for (CChildFrame* child : children())
        child->view()->set_refit_on_resize(on);
}

void CMainFrame::toggle_full_screen()
{
    if (isFullScreen()) {
        if (maximized_before_full_screen_)
            showMaximized();
        else
            showNormal();
    } else {
        maximized_before_full_screen_ = isMaximized();
        showFullScreen();
    }
    action(ID_VIEW_FULL_SCREEN)->setChecked(isFullScreen());
}

}  // namespace corvina::frames

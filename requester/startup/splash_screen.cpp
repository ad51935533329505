// The splash window: title, platform, version, copyright and a status line.
#include "splash_screen.h"

#include "platform/string_table.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace sendix::startup {

QString version_text()
{
    return QStringLiteral(TREVALON_VERSION);
}

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Showing the splash does not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing frees the object, so it must be created with new, and a holder needs a guarded
    // pointer such as AppContext's QPointer. A key press or click can close it before start-up
    // calls unload_splash.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);

    // Each label is a child of the frame, which is a child of the dialog, so all are freed with
    // the window.
    auto make_label = [frame](const char* name, const QString& text) {
        auto* label = new QLabel(text, frame);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    pnlAppTitle = make_label("pnlAppTitle", platform::load_string(platform::str::AppTitle));
    QFont title_font = pnlAppTitle->font();
    // The sizes are multiples of the default font, so a 10 point default gives a 26 point title
    // and a 14 point platform line.
    title_font.setPointSizeF(title_font.pointSizeF() * 2.6);
    title_font.setBold(true);
    title_font.setItalic(true);
    pnlAppTitle->setFont(title_font);
    lblPlatform = make_label("lblPlatform", platform::load_string(platform::str::Platform));
    QFont platform_font = lblPlatform->font();
    platform_font.setPointSizeF(platform_font.pointSizeF() * 1.4);
    lblPlatform->setFont(platform_font);
    lblVersion =
        make_label("lblVersion", platform::load_string(platform::str::Version) + QLatin1Char(' ') + version_text());
    lblCopyright = make_label("lblCopyright", platform::load_string(platform::str::Copyright));
    lblCompany = make_label("lblCompany", platform::load_string(platform::str::Company));
    lblStatus = make_label("lblStatus", platform::load_string(platform::str::LoadingApplication));
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setMinimumHeight(lblStatus->sizeHint().height() + 8);

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(28, 24, 28, 16);
    inner->setSpacing(6);
    inner->addWidget(pnlAppTitle);
    inner->addWidget(lblPlatform);
    inner->addWidget(lblVersion);
    inner->addSpacing(18);
    inner->addWidget(lblCopyright);
    inner->addWidget(lblCompany);
    inner->addSpacing(12);
    inner->addWidget(lblStatus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The size is taken after all labels are in the layouts, or the hint would miss them. A hint
    // of 380 by 240 becomes 460 by 240; the zero height leaves the hint's own. Being fixed, the
    // window does not grow for a longer status text.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
    // There may be no screen, and then the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Subtracting the window's own centre turns the screen's centre into a top-left corner,
        // which is right only because the size is already fixed.
        move(area.center() - rect().center());
    }
}

void SplashScreen::set_status(const QString& text)
{
    // setText only schedules a repaint, so the new text shows once events are processed during the
    // load.
    lblStatus->setText(text);
}

QString SplashScreen::status() const
{
    return lblStatus->text();
}

void SplashScreen::keyPressEvent(QKeyEvent* event)
{
    // The dialog's own key handling is skipped, so Escape and Enter close the splash just as other
    // keys do.
    event->accept();
    close();
}

void SplashScreen::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs while the window is still open, before close starts its deletion.
    QDialog::mousePressEvent(event);
    close();
}

}  // namespace sendix::startup

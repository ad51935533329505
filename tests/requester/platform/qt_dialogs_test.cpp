#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace sendix {
namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "requester_platform_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

// Looks at the box the real dialogs open, then presses its first button.
void look_at_next_box(SeenBox &seen)
{
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->textFormat();
        box->buttons().front()->click();
    });
}

// A prompt taken from Sendix.ini or a path may look like markup; the box
// must show it as written, not as bold text or a swallowed tag.
TEST(QtMessageBox, OutsideTextIsShownAsWritten)
{
    application();
    QtDialogs dialogs;
    const QString text = QStringLiteral("<b>Requester:</b> information must be entered!");
    SeenBox seen;
    look_at_next_box(seen);
    dialogs.show_message(text, QStringLiteral("Attention"), Icon::Critical);
    EXPECT_EQ(seen.title, QStringLiteral("Attention"));
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);

    SeenBox asked;
    look_at_next_box(asked);
    dialogs.ask_question(QStringLiteral("Replace <i>/srv/a.plt</i>?"), QStringLiteral("Copy"), Icon::Question,
                         Buttons::YesNo);
    EXPECT_EQ(asked.format, Qt::PlainText);
}

} // namespace
} // namespace sendix

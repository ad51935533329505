#include "widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace sendix::widgets {
namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

// Looks at the box the real dialogs open, then presses its first button.
void look_at_next_box(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textFormat();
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

// The password box hides what is typed, takes no more than it may, and
// gives the text only on OK.
TEST(QtPasswordBox, EchoesStarsAndCancelGivesNothing)
{
    application();
    QtDialogs dialogs;
    QString shown;
    int max_length = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(field->contextMenuPolicy(), Qt::NoContextMenu);
        max_length = field->maxLength();
        field->setText(QStringLiteral("Secret12345"));
        shown = field->displayText();
        dialog->accept();
    });
    const auto typed = dialogs.ask_password(QStringLiteral("Password:"), QStringLiteral("Set Master Password"), 10);
    EXPECT_EQ(max_length, 10);
    EXPECT_EQ(typed, std::optional<QString>(QStringLiteral("Secret1234")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Secret")));

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(dialogs.ask_password(QStringLiteral("Password:"), QStringLiteral("Set Password"), 30), std::nullopt);
}

}  // namespace
}  // namespace sendix::widgets

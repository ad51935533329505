// The run's session: Sendix.ini read at load, and written back only when asked.
#include "app/session.h"

#include "form_site.h"

#include <QFile>

namespace sendix::app {
namespace {

using SessionSite = testing_site::FormSite;

TEST_F(SessionSite, MissingConfigurationShowsItsMessageAndEndsTheProgram)
{
    Session session;
    // A failed load reports itself in three ways: the return value, end_program and the exit code
    // 1. The message names the ini path it looked for.
    EXPECT_FALSE(session.load(context));
    EXPECT_TRUE(session.end_program);
    EXPECT_EQ(session.exit_code, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Configuration file does not exist.  Program will exit.\n") + context.ini_path());
}

TEST_F(SessionSite, LoadTakesMultipleRequestsForThisRun)
{
    write("Sendix.ini", "[GENERAL]\r\nMultipleRequests=yes\r\n");
    Session session;
    ASSERT_TRUE(session.load(context));
    EXPECT_FALSE(session.end_program);
    EXPECT_TRUE(session.config.MultipleRequests);
    // The loaded setting also fills a separate flag for the present run.
    EXPECT_TRUE(session.multiple_requests_now);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SessionSite, SaveOnlyWhenAsked)
{
    // The text has no [GENERAL] header, so a rewrite would be noticed at once.
    const QByteArray original = "SaveRequest=no\r\n[MultiplePrinters]\r\nA=1\r\nB=2\r\nC=3\r\n";
    write("Sendix.ini", original);
    Session session;
    ASSERT_TRUE(session.load(context));
    session.config.LastDir = QStringLiteral("/changed");
    // With SaveRequest off, save() still returns true: not writing is no failure. The changed
    // LastDir must not reach the file.
    EXPECT_TRUE(session.save(context));
    QFile f(context.ini_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original) << "left byte for byte";
    f.close();

    session.config.SaveRequest = true;
    EXPECT_TRUE(session.save(context));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The same session now writes, and the new file begins with the section header the old one
    // lacked.
    EXPECT_TRUE(f.readAll().startsWith("[GENERAL]\r\n"));
}

}  // namespace
}  // namespace sendix::app

// The current printer: cycling the table, its title and request folder, and
// the roll line read from its status folder.
#include "schemes/printer_status.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::schemes {
namespace {

TEST(PrinterStatus, CyclesThePrintersWithTheirTitleFolderAndRollLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath(QStringLiteral("status0")));
    QFile roll(d.filePath(QStringLiteral("status0/RollInfo.Dat")));
    ASSERT_TRUE(roll.open(QIODevice::WriteOnly));
    roll.write("  36in Bond: 140 ft \r\nsecond line\r\n");
    roll.close();

    PrinterStatus status;
    status.set_printers({{QStringLiteral(" /req0 "), d.filePath(QStringLiteral("status0")), QStringLiteral("4650 ")},
                         {QStringLiteral("/req1"), d.filePath(QStringLiteral("missing")), QStringLiteral("5870")}});
    EXPECT_EQ(status.title(), QStringLiteral("4650 Request"));
    EXPECT_EQ(status.request_folder(), QStringLiteral("/req0"));
    status.read_roll_line();
    EXPECT_EQ(status.roll_line(), QStringLiteral("36in Bond: 140 ft"));
    status.select_next();
    EXPECT_EQ(status.current(), 1);
    EXPECT_EQ(status.title(), QStringLiteral("5870 Request"));
    status.read_roll_line();
    EXPECT_EQ(status.roll_line(), QStringLiteral("Roll Information Not Found!"));
    status.select_next();
    EXPECT_EQ(status.current(), 0);
    status.select(7);
    EXPECT_EQ(status.current(), 0);

    // A status file that is there but cannot be read keeps the line shown.
    status.read_roll_line();
    ASSERT_TRUE(QFile::setPermissions(roll.fileName(), QFileDevice::Permissions{}));
    if (!QFile(roll.fileName()).open(QIODevice::ReadOnly)) {
        status.read_roll_line();
        EXPECT_EQ(status.roll_line(), QStringLiteral("36in Bond: 140 ft"));
    }

    // Without printers: an empty record, " Request", no folder.
    PrinterStatus none;
    none.set_printers({});
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.title(), QStringLiteral(" Request"));
    EXPECT_TRUE(none.request_folder().isEmpty());
    none.read_roll_line();
    EXPECT_EQ(none.roll_line(), QStringLiteral("Roll Information Not Found!"));
}

}  // namespace
}  // namespace sendix::schemes

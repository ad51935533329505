// The list files between the two programs, each written by one program's own
// writer and read back by the other's own reader: ViewList.Dat, which the
// requester's View writes for the viewer's list mode, and the viewer's
// "@@CVname*.fnl", which the requester takes as its command file. Neither
// program includes the other; only this test links both.
#include "tests/requester/conversion/conversion_site.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

#include "startup/command_file.h"
#include "viewer/app/handoff/requester_list_file.h"
#include "viewer/app/settings/list_file.h"

namespace {

using sendix::testing_conversion::ConversionSite;

class ListFileContract : public ConversionSite {
protected:
    void SetUp() override
    {
        ConversionSite::SetUp();
        conversion->view_exe = QStringLiteral("/opt/corvina/corvina");
    }
};

// Every drawing the requester lists reaches the viewer whole and in the
// requester's order: plain names, names with blanks, quotes kept out of
// names, non-ASCII names, and the pages of an imported plot.
TEST_F(ListFileContract, ViewListReachesTheViewerNameForName)
{
    const char* given[] = {"plots/plain.tlc", "plots/two words.TLC", "plots/süd plan.tlc", "plots/a=b.tlc"};
    QStringList paths;
    for (const char* name : given) {
        write(QString::fromUtf8(name), "t");
        paths << path(QString::fromUtf8(name));
    }
    write("plots/plot.plt", "v");
    paths << path("plots/plot.plt");
    qputenv("STANDIN_PAGES", "2");
    conversion->view_selected(paths);
    ASSERT_EQ(viewer_calls.size(), 1u);
    const QString list = viewer_calls[0].last();

    // The viewer opens the list in order; the requester lists the last file
    // first so that its first file ends in front.
    const std::vector<std::string> expected = {
        temp("plot.001").toStdString(), temp("plot.002").toStdString(), paths[3].toStdString(),
        paths[2].toStdString(),         paths[1].toStdString(),         paths[0].toStdString(),
    };
    EXPECT_EQ(corvina::settings::read_list_file(list.toStdString()), expected);
}

// The viewer's hand-off names one drawing; the requester's command file reads
// it as a list holding exactly that file, whatever its name holds.
TEST_F(ListFileContract, HandoffListReachesTheRequesterWhole)
{
    const char* names[] = {"plots/plain.tlc", "plots/two words.tlc", "plots/süd.tlc", "plots/a=b.tlc",
                           "plots/NUMOFCOPIES=2.tlc"};
    for (const char* name : names) {
        write(QString::fromUtf8(name), "t");
        const QString drawing = path(QString::fromUtf8(name));
        const corvina::handoff::Requester_List_File list(path("Temp").toStdString(), drawing.toStdString());
        ASSERT_TRUE(list.valid()) << list.error();
        const QString list_path = QString::fromStdString(list.path());
        EXPECT_TRUE(sendix::startup::is_list_file_name(list_path));
        const sendix::startup::CommandFileAction action = sendix::startup::read_command_file(list_path);
        EXPECT_EQ(action.kind, sendix::startup::CommandFileAction::Kind::ListFile) << name;
        EXPECT_EQ(action.files, QStringList{drawing}) << name;
        EXPECT_FALSE(action.num_copies.has_value()) << name;
    }
}

}  // namespace

// view_selected through the recording stand-in: ViewList.Dat's lines, their
// order and quoting, numbered imports, failed imports and the viewer's start.
#include "conversion_site.h"

#include <QFileInfo>

namespace sendix::conversion {
namespace {

using testing_conversion::ConversionSite;

class Viewing : public ConversionSite {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already uses conversion.
        ConversionSite::SetUp();
        conversion->view_exe = QStringLiteral("/opt/corvina/corvina");
    }
    QByteArray view_list() const { return read(temp("ViewList.Dat")); }
    static QByteArray lines(std::initializer_list<QString> each)
    {
        QByteArray out;
        // The last line gets its line end too, so the comparison covers the file to its final
        // byte.
        for (const QString& line : each)
            out += line.toUtf8() + "\r\n";
        return out;
    }
    // Imported files are expected in quotes even when their path holds no blank, unlike the given
    // TLC files.
    QString imported(const char* name) const { return u'"' + temp(name) + u'"'; }
};

TEST_F(Viewing, TlcFilesAreListedLastFirstAndQuotedOnlyWithBlanks)
{
    write("plots/a.tlc", "a");
    write("plots/b one.TLC", "b");
    conversion->view_selected({path("plots/a.tlc"), path("plots/b one.TLC")});
    // The selection is reversed, and the quotes depend on the blank in "b one.TLC".
    EXPECT_EQ(view_list(), lines({u'"' + path("plots/b one.TLC") + u'"', path("plots/a.tlc")}));
    ASSERT_EQ(viewer_calls.size(), 1u);
    EXPECT_EQ(viewer_calls[0],
              (QStringList{QStringLiteral("/opt/corvina/corvina"), QStringLiteral("-m"), temp("ViewList.Dat")}));
    EXPECT_TRUE(calls().empty());  // given TLC files are neither converted nor copied
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(Viewing, ImportedPagesAreNumberedAcrossTheViewing)
{
    write("plots/first.tif", "r");
    write("plots/plan.plt", "v");
    write("plots/given.tlc", "t");
    qputenv("STANDIN_PAGES", "3");
    // plan.plt is imported first (last in the list) and gives three pages.
    conversion->view_selected({path("plots/first.tif"), path("plots/given.tlc"), path("plots/plan.plt")});
    // One counter serves the whole viewing: plan.plt takes 001 to 003, given.tlc takes none, and
    // first.tif goes on with 004 to 006.
    EXPECT_EQ(view_list(),
              lines({imported("plan.001"), imported("plan.002"), imported("plan.003"), path("plots/given.tlc"),
                     imported("first.004"), imported("first.005"), imported("first.006")}));
    EXPECT_EQ(read(temp("plan.002")), "converted " + path("plots/plan.plt").toUtf8() + " page 1\n");
    EXPECT_FALSE(QFileInfo::exists(temp("Temp.Tlc")));
    const auto runs = calls();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (QStringList{QStringLiteral("-@"), temp("Vector2Tlc.Dat")}));
    EXPECT_EQ(runs[1], (QStringList{QStringLiteral("-M"), QStringLiteral("256"), QStringLiteral("-o"), temp("Temp.Tlc"),
                                    path("plots/first.tif")}));
}

TEST_F(Viewing, FailedImportIsReportedAndUsesUpItsNumber)
{
    write("plots/good.tif", "r");
    write("plots/bad.tif", "r");
    write("plots/notes.txt", "t");
    qputenv("STANDIN_FAIL", "1");
    // bad.tif comes first (last in the list) and its converter writes nothing.
    conversion->view_selected({path("plots/notes.txt"), path("plots/bad.tif")});
    // One message for each failed file, in the reversed order, and a last one because the list
    // stayed empty.
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Invalid Raster File ") + path("plots/bad.tif"));
    // A type that is not listed is not imported and named as a vector file.
    EXPECT_EQ(messages()[1].text, QStringLiteral("Invalid Vector File ") + path("plots/notes.txt"));
    EXPECT_EQ(messages()[2].text, QStringLiteral("No Files to View!"));
    EXPECT_TRUE(viewer_calls.empty());

    qunsetenv("STANDIN_FAIL");
    dialogs.shown.clear();
    // notes.txt, imported first, takes 001 without an image.
    conversion->view_selected({path("plots/good.tif"), path("plots/notes.txt")});
    // The number is used up by the attempt and not by the result, so good.tif gets 002.
    EXPECT_EQ(view_list(), lines({imported("good.002")}));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(viewer_calls.size(), 1u);
}

TEST_F(Viewing, PagesLeftByAnEarlierImportAreNotTakenForNewOnes)
{
    write("plots/one.tif", "r");
    // Named just like the further pages of a new import; if they were not cleared first, one.tif
    // would seem to have three pages.
    write("Temp/Temp1.Tlc", "stale page of another drawing");
    write("Temp/Temp2.Tlc", "stale page of another drawing");
    write("Temp/one.001", "an older viewing");
    conversion->view_selected({path("plots/one.tif")});
    EXPECT_EQ(view_list(), lines({imported("one.001")}));
    // The file left from the older viewing is replaced and not kept under its number.
    EXPECT_EQ(read(temp("one.001")), "converted " + path("plots/one.tif").toUtf8() + " page 0\n");
    EXPECT_FALSE(QFileInfo::exists(temp("Temp1.Tlc")));
}

TEST_F(Viewing, ViewerThatIsMissingOrDoesNotStartIsReported)
{
    write("plots/a.tlc", "a");
    // A name of blanks counts as no viewer at all.
    conversion->view_exe = QStringLiteral("  ");
    conversion->view_selected({path("plots/a.tlc")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("No viewer program is set (ViewExe in Sendix.ini)."));
    // The missing viewer is noticed before a list is written.
    EXPECT_FALSE(QFileInfo::exists(temp("ViewList.Dat")));

    dialogs.shown.clear();
    conversion->view_exe = QStringLiteral("/opt/corvina/corvina");
    viewer_starts = false;
    conversion->view_selected({path("plots/a.tlc")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("The viewer could not be started:\n/opt/corvina/corvina"));
}

TEST_F(Viewing, EscapeDoesNotStopAViewing)
{
    write("plots/a.tif", "a");
    write("plots/b.tif", "b");
    // Pressed before the viewing begins, so there is no import to skip, and the key must not be
    // remembered for the first one.
    progress->escape_pressed();
    conversion->view_selected({path("plots/a.tif"), path("plots/b.tif")});
    EXPECT_EQ(view_list(), lines({imported("b.001"), imported("a.002")}));
}

TEST_F(Viewing, EscapeSkipsTheFileBeingImportedAndViewingGoesOn)
{
    write("plots/a.tif", "a");
    write("plots/b.tif", "b");
    write("plots/c.tif", "c");
    qputenv("STANDIN_HANG_ON", "b.tif");
    QString status_after_escape;
    // Arranged beforehand, because view_selected does not return until all the files are dealt
    // with.
    escape_when_hanging(status_after_escape);
    conversion->view_selected({path("plots/a.tif"), path("plots/b.tif"), path("plots/c.tif")});
    EXPECT_EQ(status_after_escape, QStringLiteral("Skipping this file - viewing goes on with the others"));
    // c.tif takes 001, the skipped b.tif uses up 002, and a.tif gets 003.
    EXPECT_EQ(view_list(), lines({imported("c.001"), imported("a.003")}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(viewer_calls.size(), 1u);

    // At the time limit the file is skipped too, and said so.
    qunsetenv("STANDIN_CHILD_PID");
    viewer_calls.clear();
    conversion->converters.setup.time_limit_seconds = 2;
    conversion->view_selected({path("plots/a.tif"), path("plots/b.tif")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("The converter ran past its time limit and was stopped:\n") + path("plots/b.tif"));
    // b.tif comes first and uses up 001 before it is stopped.
    EXPECT_EQ(view_list(), lines({imported("a.002")}));
}

}  // namespace
}  // namespace sendix::conversion

// The converter programs as the requester drives them: converter kinds,
// the parameter files and command lines byte for byte, and the reports
// when a program, a pen file or an input type is not usable.
#include "conversion_site.h"

#include "penfile/pen_file.h"

#include <QFileInfo>

namespace sendix::conversion {
namespace {

using testing_conversion::ConversionSite;

// Drives the converters of a ConversionSite and checks what they hand to the programs. A test
// changes fields of setup through converters(), asks for a kind or runs a conversion, and then
// compares three traces: the argument lists in calls(), the parameter files in the temporary
// folder and the dialogs shown. converters() returns a reference into conversion, so setup, the
// borders last loaded and the reports already made carry over from one call to the next within a
// test. start_batch() lets a problem be reported again. The pen table written here and the text
// from expected_pens() must be changed together.
class Converting : public ConversionSite {
protected:
    Converters& converters() { return conversion->converters; }
    QString stand_in() const { return QStringLiteral(STAND_IN_CONVERTER); }

    // Pen 0 10 wide with pattern 5, pen 255 at the widest with pattern 3,
    // borders 1/4 inch left, 1 inch right, 1/2 inch bottom.
    void write_pen_file(const char* name)
    {
        // Pens 1 to 254 keep the defaults of PenTable, which expected_pens() spells as width 4 and
        // pattern 0.
        penfile::PenTable t;
        t.Widths[0] = 10;
        t.Patterns[0] = 5;
        t.Widths[255] = 255;
        t.Patterns[255] = 3;
        t.PlotFileDPI = 300;
        t.ForcePens = 1;
        // Borders are stored in steps of 1/1016 inch: 254 / 1016 gives the .25 expected after -B,
        // 1016 gives 1 and 508 gives .5.
        t.LeftBorder = 254;
        t.RightBorder = 1016;
        t.BottomBorder = 508;
        t.Checksum = 1;
        t.SyncChar = 2;
        t.EndOfMsg = 3;
        t.StepsPerInch = 400;
        ASSERT_TRUE(penfile::save_pen_file(path(name).toStdString(), t).ok);
    }

    static QString expected_pens()
    {
        // The pens form one comma-separated word of number, width and pattern: 0,10,5,1,4,0,2,4,0
        // and so on up to 254,4,0,255,255,3.
        QString p = QStringLiteral(" -p 0,10,5");
        for (int n = 1; n < 255; ++n)
            p += QStringLiteral(",%1,4,0").arg(n);
        return p + QStringLiteral(",255,255,3");
    }
};

TEST_F(Converting, KindFollowsTheInputTypePatterns)
{
    // The cases cover letter case, near misses of the patterns, and a dot in a folder name, which
    // must not be taken for an extension.
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {
        {"/d/a.PLT", "V"},    {"/d/a.pl", "V"},     {"/d/a.pltx", "V"},
        {"/d/a.p", ""},  // PL? is PLT, PL and PLTX, not P
        {"/d/scan.tif", "R"}, {"/d/scan.tiff", ""}, {"/d/noext", ""},
        {"/d.plt/noext", ""}, {"/d/a. tif ", "R"},  // blanks around the extension do not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(converters().kind_of(QString::fromLatin1(c.name)), QString::fromLatin1(c.kind)) << c.name;
    // A file of no known type gives an empty kind without a dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Converting, InputTypeWithTooFewWordsIsReportedOnceAndPassedOver)
{
    // The first entry has two words, so the kind letter is missing; the second has all three.
    converters().setup.convert_types = {QStringLiteral("HPGL PLT"), QStringLiteral("TIFF TIF R")};
    converters().start_batch();
    EXPECT_EQ(converters().kind_of(QStringLiteral("/d/a.plt")), QString());
    EXPECT_EQ(converters().kind_of(QStringLiteral("/d/b.tif")), QStringLiteral("R"));
    // Both questions meet the short entry, but within one batch it is reported a single time.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QStringLiteral("\nHPGL PLT")));
}

TEST_F(Converting, VectorParameterFileCarriesPensResolutionSwitchesAndBorders)
{
    write_pen_file("table.Pen");
    converters().setup.pen_file = path("table.Pen");
    converters().setup.add_hpgl_cmd = QStringLiteral("-x 7");
    // The blank in the source name goes into the line unquoted; the source stands last, after the
    // options.
    const QString source = path("plots/a b.plt");
    const QString tlc = temp("RTlc0001.Tlc");
    EXPECT_EQ(converters().vector_to_tlc(source, tlc), RunOutcome::Ran);

    // After -B come left, 0, right and bottom; after -C come Checksum, SyncChar, EndOfMsg and
    // StepsPerInch. The additional HPGL command sits between the resolution and -u.
    const QString line = QStringLiteral(" -M 256 -o ") + tlc + expected_pens() +
                         QStringLiteral(" -d 300 -x 7 -u -B .25,0,1,.5 -C 1,2,3,400 ") + source +
                         QStringLiteral("\r\n");
    EXPECT_EQ(read(temp("Vector2Tlc.Dat")), line.toUtf8());
    ASSERT_EQ(calls().size(), 1u);
    // The program gets just -@ and the file name; the options travel inside the file.
    EXPECT_EQ(calls()[0], (QStringList{QStringLiteral("-@"), temp("Vector2Tlc.Dat")}));
    EXPECT_TRUE(QFileInfo::exists(tlc));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Converting, WithoutAPenFileTheLineKeepsTheLastBordersAndNoPens)
{
    const QString tlc = temp("RTlc0001.Tlc");
    // Before any pen file: zeros.
    write("plain.Pen", "[Pens]\r\nnot a pen file\r\n");
    // This file opens but holds no pen table, so the borders are still zero and no dialog appears.
    converters().setup.pen_file = path("plain.Pen");
    EXPECT_EQ(converters().vector_parameter_line(QStringLiteral("/d/s.plt"), tlc),
              QStringLiteral(" -M 256 -o ") + tlc + QStringLiteral(" -B 0,0,0,0 -C 0,0,0,0 /d/s.plt\r\n"));

    write_pen_file("table.Pen");
    converters().setup.pen_file = path("table.Pen");
    // Called for its side effect: it loads the borders and the -C values that the next lines must
    // keep.
    converters().vector_parameter_line(QStringLiteral("/d/s.plt"), tlc);
    const QString without_pens =
        QStringLiteral(" -M 256 -o ") + tlc + QStringLiteral(" -B .25,0,1,.5 -C 1,2,3,400 /d/s.plt\r\n");
    // Neither file replaces the loaded borders, while the pens, the resolution and -u drop out of
    // the line.
    for (const QString& pen_file : {path("plain.Pen"), path("gone.Pen")}) {
        converters().setup.pen_file = pen_file;
        EXPECT_EQ(converters().vector_parameter_line(QStringLiteral("/d/s.plt"), tlc), without_pens)
            << pen_file.toStdString();
    }
    // Only the pen file that cannot be opened is worth a word.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(path("gone.Pen")));
}

TEST_F(Converting, RasterCommandLineAndExportParameterFile)
{
    const QString source = path("plots/scan one.tif");
    const QString tlc = temp("RTlc0002.Tlc");
    // Raster options are passed as separate arguments, so the blank in "scan one.tif" needs no
    // quoting and no parameter file is written.
    EXPECT_EQ(converters().raster_to_tlc(source, tlc), RunOutcome::Ran);
    const QString out = temp("ROut0002.TIF");
    // The export reads the TLC file that the import above has just written.
    EXPECT_EQ(converters().tlc_to_raster(tlc, out, QStringLiteral("G4")), RunOutcome::Ran);

    const auto runs = calls();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (QStringList{QStringLiteral("-M"), QStringLiteral("256"), QStringLiteral("-o"), tlc, source}));
    EXPECT_EQ(runs[1], (QStringList{QStringLiteral("-@"), temp("Tlc2Rast.Dat")}));
    const QString t = path("Temp");
    // Unlike the vector line, this one has no blank in front. The code G4 from the output type
    // stands between the -Q file and -o.
    EXPECT_EQ(read(temp("Tlc2Rast.Dat")),
              (QStringLiteral("-E ") + t + QStringLiteral("/TlcPr.Err -Q ") + t + QStringLiteral("/TlcPr.Out G4 -o ") +
               out + u' ' + tlc + QStringLiteral("\r\n"))
                  .toUtf8());
    EXPECT_TRUE(QFileInfo::exists(out));
}

TEST_F(Converting, EmptyMiniSizeStaysInItsPlace)
{
    converters().setup.mini_size.clear();
    converters().raster_to_tlc(QStringLiteral("/d/s.tif"), temp("t.Tlc"));
    ASSERT_EQ(calls().size(), 1u);
    // The empty argument must stay: if it were dropped, -M would be followed directly by -o and
    // the program could take that for its value.
    EXPECT_EQ(calls()[0], (QStringList{QStringLiteral("-M"), QString(), QStringLiteral("-o"), temp("t.Tlc"),
                                       QStringLiteral("/d/s.tif")}));
}

TEST_F(Converting, ProgramsThatCannotRunAreReportedOncePerBatch)
{
    write("not_a_program.sh", "#!/bin/sh\n");  // not executable
    // Four ways of not being runnable: no such file, no execute permission, no name at all, and a
    // folder.
    for (const QString& program : {path("missing-converter"), path("not_a_program.sh"), QString(), path("plots")}) {
        // Dialogs are cleared and a new batch is begun for each program, so the count of one below
        // belongs to this program alone.
        dialogs.shown.clear();
        converters().start_batch();
        converters().setup.raster2tlc = program;
        EXPECT_EQ(converters().raster_to_tlc(QStringLiteral("/d/a.tif"), temp("a.Tlc")), RunOutcome::NotStarted);
        EXPECT_EQ(converters().raster_to_tlc(QStringLiteral("/d/b.tif"), temp("b.Tlc")), RunOutcome::NotStarted);
        ASSERT_EQ(dialogs.shown.size(), 1u) << program.toStdString();
        // With the empty program name the text simply ends in the line break.
        EXPECT_TRUE(dialogs.shown[0].text.endsWith(u'\n' + program));
        EXPECT_EQ(dialogs.shown[0].icon, widgets::Icon::Exclamation);
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(Converting, TemporaryFolderWithABlankIsRefusedForParameterFiles)
{
    // The folder really exists, so the blank in its name is what causes the refusal.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("T emp")));
    converters().setup.temp_folder = path("T emp");
    EXPECT_EQ(converters().vector_to_tlc(QStringLiteral("/d/a.plt"), path("T emp/RTlc0001.Tlc")),
              RunOutcome::NotStarted);
    EXPECT_EQ(converters().tlc_to_raster(QStringLiteral("/d/a.tlc"), path("T emp/ROut0001.TIF"), QStringLiteral("G4")),
              RunOutcome::NotStarted);
    // The import and the export are both refused, but they share one report because no new batch
    // begins between them.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(calls().empty());
    // The refusal comes before the parameter file is written, so nothing is left behind.
    EXPECT_FALSE(QFileInfo::exists(path("T emp/Vector2Tlc.Dat")));
}

}  // namespace
}  // namespace sendix::conversion

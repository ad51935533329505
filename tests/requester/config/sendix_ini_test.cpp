/*
 * Checks the configuration file from text to SendixConfig and back. Most tests hand a few lines to
 * the parser and look at the members, or at helpers that turn raw values into folders and default
 * texts. Later ones format a filled configuration, compare it byte for byte and read it again. The
 * last group works on real files, where a failed write must leave the old content in place.
 * Environment variables come in as a list, so results do not hang on the process's own
 * environment.
 */
#include "config/cipher.h"
#include "config/sendix_ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace sendix::config {
namespace {

// The key is held as text here. Tests that build stored bytes themselves turn it back with
// toUtf8(), so both sides encipher with the same bytes.
IniContext context_for(const QString& program_folder, QStringList env = {})
{
    return {program_folder, std::move(env), QString::fromLatin1(default_cipher_key)};
}

SendixConfig parse(const char* text, const IniContext& context)
{
    // The text ends at its first zero byte. Enciphered fields can pass through here because their
    // stored form is printable.
    return parse_sendix_ini(QByteArray(text), context);
}

TEST(IniBooleans, FirstCharacterOrMinusOne)
{
    // What follows the deciding characters is ignored, so "tx" and "-1x" count as true. The value
    // is not trimmed here: " yes" starts with a blank and is false, and a lone "-" is not enough.
    for (const char* yes : {"yes", "True", "1", "-1", "y", "TRUE", "tx", "-1x"})
        EXPECT_TRUE(is_true(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"no", "False", "0", "", " yes", "-2", "on", "-"})
        EXPECT_FALSE(is_true(QString::fromLatin1(no))) << no;
}

TEST(IniPlainKeys, DefaultsWhenAbsent)
{
    const SendixConfig c = parse("", context_for(QStringLiteral("/prog")));
    EXPECT_FALSE(c.MultipleRequests || c.LocalRequest || c.DisplaySort || c.SaveRequest);
    EXPECT_EQ(c.Prompt, QStringLiteral("&Distribution:"));
    EXPECT_EQ(c.RequesterPrompt, QStringLiteral("&Requester:"));
    EXPECT_EQ(c.Units, QStringLiteral("ENGLISH"));
    EXPECT_FALSE(c.metric());
    EXPECT_EQ(c.TextSize, QStringLiteral("0"));
    EXPECT_EQ(c.TextPos, QStringLiteral("0"));
    EXPECT_FALSE(c.has_master_password);
    EXPECT_FALSE(c.has_printer_section || c.has_convert_types);
    // Without a printer section the count is 0, and asking for a printer past the end gives an
    // empty record, so a caller need not check the index first.
    EXPECT_EQ(c.printer_count(), 0);
    EXPECT_TRUE(c.printer(0).RequestDir.isEmpty());
}

TEST(IniPlainKeys, KeysAreExactAndValuesTrimmed)
{
    // The key is the text before the equals sign, taken as it stands, while the value loses its
    // outer blanks. An unknown section header is passed over and the lines after it are still read
    // as plain keys, which DisplaySort shows.
    const SendixConfig c = parse("LastPen =x\r\n"
                                 "savErequest=yes\r\n"
                                 "MultipleRequests=  yes  \r\n"
                                 "[SOMETHING]\r\n"
                                 "DisplaySort=-1\r\n"
                                 "Units=metric\r\n"
                                 "Prompt=Project:\r\n"
                                 "; a comment\r\n"
                                 "RecallDir=/srv/recall\n",  // a bare LF ends a line too
                                 context_for(QStringLiteral("/prog")));
    EXPECT_TRUE(c.LastPen.isEmpty()) << "the key holds a blank";
    EXPECT_FALSE(c.SaveRequest) << "keys compare with case";
    EXPECT_TRUE(c.MultipleRequests);
    EXPECT_TRUE(c.DisplaySort);
    // The unit name is turned to capitals on reading, so metric() and the writer meet one
    // spelling.
    EXPECT_EQ(c.Units, QStringLiteral("METRIC"));
    EXPECT_TRUE(c.metric());
    EXPECT_EQ(c.unit_suffix(), QStringLiteral(" mm"));
    EXPECT_EQ(c.Prompt, QStringLiteral("Project:"));
    EXPECT_EQ(c.RecallDir, QStringLiteral("/srv/recall"));
}

TEST(IniLastPen, BareNameIsAPenFileBesideTheProgram)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Pens"));
    QFile pen(dir.filePath(QStringLiteral("Pens/DEFAULT.PEN")));
    // An empty file is enough: a pen counts as usable here because it exists, not because of its
    // content.
    ASSERT_TRUE(pen.open(QIODevice::WriteOnly));
    pen.close();

    const IniContext context = context_for(dir.path());
    SendixConfig c = parse("LastPen=x\r\n", context);
    // A bare name gets the Pens folder and the extension .Pen even when no such file exists. The
    // path is then only a proposal, and has_usable_pen() is what tells the difference.
    EXPECT_EQ(c.LastPen, dir.filePath(QStringLiteral("Pens/x.Pen")));
    EXPECT_FALSE(has_usable_pen(c));

    c = parse("LastPen=default\r\n", context);  // found whatever its case on disk
    EXPECT_EQ(c.LastPen, dir.filePath(QStringLiteral("Pens/DEFAULT.PEN")));
    EXPECT_TRUE(has_usable_pen(c));

    // A value that already has a folder is kept unchanged, with no look at the Pens folder.
    c = parse("LastPen=/elsewhere/a.pen\r\n", context);
    EXPECT_EQ(c.LastPen, QStringLiteral("/elsewhere/a.pen"));
}

TEST(IniStartFolder, TrailingSeparatorAndFallbacks)
{
    QTemporaryDir dir;
    const IniContext context = context_for(QStringLiteral("/prog"));
    // The outer blanks have to go before the separator is dropped, since here the slash is
    // followed by blanks. The temporary byte array lives until the call has returned.
    SendixConfig c = parse(QByteArray("LastDir=  " + dir.path().toUtf8() + "/  \r\n").constData(), context);
    EXPECT_EQ(c.LastDir, dir.path());
    EXPECT_EQ(start_folder(c, QStringLiteral("/prog")), dir.path());

    c = parse("LastDir=/no/such/folder\r\n", context);
    // The fallbacks differ: a folder path that no longer exists leads to the user's home, while
    // "x" or no value at all leads to the program folder.
    EXPECT_EQ(start_folder(c, QStringLiteral("/prog")), QDir::homePath());
    c = parse("LastDir=x\r\n", context);
    EXPECT_EQ(start_folder(c, QStringLiteral("/prog")), QStringLiteral("/prog"));
    c = parse("", context);
    EXPECT_EQ(start_folder(c, QStringLiteral("/prog")), QStringLiteral("/prog"));
    c = parse("LastDir=/\r\n", context);
    EXPECT_EQ(c.LastDir, QStringLiteral("/")) << "the root keeps its separator";
    EXPECT_EQ(start_folder(c, QStringLiteral("/prog")), QStringLiteral("/")) << "and is a start folder";
}

TEST(IniEnvironment, DefaultsAndTempFolder)
{
    const QStringList env = {QStringLiteral("USERNAME=jsmith"), QStringLiteral("TEMP=/scratch/Work/")};
    const IniContext context = context_for(QStringLiteral("/prog"), env);
    // A leading percent sign names an environment variable, looked up without regard to case:
    // %username finds USERNAME.
    SendixConfig c = parse("DefaultRequester=%username\r\nDefaultDistribution=%nothing\r\n"
                           "DefaultDescription=Plans\r\nTempDir=%TEMP\r\n",
                           context);
    EXPECT_EQ(c.DefaultRequester, QStringLiteral("%username")) << "the raw value is kept";
    // A requester taken from the environment is shown in capitals, jsmith becoming JSMITH, whereas
    // plain text such as "Plans" keeps its case. An unknown variable gives no text at all, which
    // is not the same as an empty one.
    EXPECT_EQ(default_text(c.DefaultRequester, env), QStringLiteral("JSMITH"));
    EXPECT_FALSE(default_text(c.DefaultDistribution, env).has_value());
    EXPECT_EQ(default_text(c.DefaultDescription, env), QStringLiteral("Plans"));
    // A folder taken from a variable keeps its case, unlike the requester name, because paths are
    // case-sensitive. Its trailing slash is dropped.
    EXPECT_EQ(temp_folder(c, env), QStringLiteral("/scratch/Work"));

    c = parse("TempDir=%NOSUCH\r\n", context);
    EXPECT_EQ(temp_folder(c, env), platform::user_temp_folder(env));
    c = parse("TempDir=/var/tmp/\r\n", context);
    EXPECT_EQ(temp_folder(c, env), QStringLiteral("/var/tmp"));
}

// TempDir=%TMPDIR, as an installed site has it: the variable's folder with
// its case, else a folder of the user's own in the runtime or cache folder.
TEST(IniEnvironment, TempDirOfTheUsersOwn)
{
    QTemporaryDir scratch;
    const QString s = scratch.path();
    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Tmp/Mixed")));
    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Run")));
    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Linked")));
    // Run/sendix becomes a link to Linked, so the runtime folder of the third case already holds
    // something under the name that would be used. Run2 has no such entry, and there the folder
    // can be created.
    ASSERT_TRUE(QFile::link(s + QStringLiteral("/Linked"), s + QStringLiteral("/Run/sendix")) ||
                QFileInfo(s + QStringLiteral("/Run/sendix")).isSymLink());
    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Run2")));
    // The cases go down the order of choice: the variable's own folder, then sendix in the runtime
    // folder, then in the cache folder, last in .cache under the home folder. An empty TMPDIR
    // counts as not set. Cache and Home do not exist beforehand, so the missing parents must be
    // created too.
    const struct {
        QStringList env;
        QString folder;
    } cases[] = {
        {{QStringLiteral("TMPDIR=") + s + QLatin1String("/Tmp/Mixed/")}, s + QLatin1String("/Tmp/Mixed")},
        {{QStringLiteral("TMPDIR="), QStringLiteral("XDG_RUNTIME_DIR=") + s + QLatin1String("/Run2")},
         s + QLatin1String("/Run2/sendix")},
        // A link where the folder should be is not the user's own folder.
        {{QStringLiteral("XDG_RUNTIME_DIR=") + s + QLatin1String("/Run"),
          QStringLiteral("XDG_CACHE_HOME=") + s + QLatin1String("/Cache")},
         s + QLatin1String("/Cache/sendix")},
        {{QStringLiteral("HOME=") + s + QLatin1String("/Home")}, s + QLatin1String("/Home/.cache/sendix")},
    };
    const IniContext context = context_for(QStringLiteral("/prog"));
    const SendixConfig c = parse("TempDir=%tmpdir\r\n", context);
    for (const auto& one : cases) {
        EXPECT_EQ(temp_folder(c, one.env), one.folder) << one.env.join(u' ').toStdString();
        const QFileInfo made(one.folder);
        // isDir() follows links and would accept a link to a folder, so isSymLink() is asked as
        // well.
        EXPECT_TRUE(made.isDir() && !made.isSymLink()) << one.folder.toStdString();
        if (one.folder.endsWith(QLatin1String("/sendix"))) {
            // Qt keeps permissions in hexadecimal digits, 0x0070 for the group and 0x0007 for
            // others, so this mask is not the octal 077. The folder named by TMPDIR is left out of
            // this check because it existed before.
            EXPECT_EQ(made.permissions() & 0x0077, 0) << "only the user reaches " << one.folder.toStdString();
        }
    }
}

// A shared recent-job folder (sticky, as an installed site's) keeps one
// folder per user; any other is used as it is.
TEST(IniRecall, SharedFolderKeepsUsersApart)
{
    QTemporaryDir scratch;
    const QString s = scratch.path();
    const IniContext context = context_for(QStringLiteral("/prog"));
    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Plain")));
    SendixConfig c = parse(("RecallDir=" + s + "/Plain\r\n").toUtf8().constData(), context);
    // Without the sticky bit the folder is returned as it is and no folder per user is added.
    EXPECT_EQ(recall_folder(c), s + QLatin1String("/Plain"));

    ASSERT_TRUE(QDir(s).mkpath(QStringLiteral("Shared")));
    // mkpath() creates with the process's umask applied, so the mode is set explicitly. The
    // leading 1 of 01777 is the sticky bit by which a shared folder is recognised.
    ASSERT_EQ(::chmod(QFile::encodeName(s + QLatin1String("/Shared")).constData(), 01777), 0);
    c = parse(("RecallDir=" + s + "/Shared\r\n").toUtf8().constData(), context);
    const QString own = s + QLatin1String("/Shared/") + platform::login_name();
    EXPECT_EQ(recall_folder(c), own);
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_EQ(QFileInfo(own).permissions() & 0x0077, 0);
    // The second call meets the folder made by the first one and must accept it as the user's own.
    EXPECT_EQ(recall_folder(c), own) << "and found again";

    // Someone else's entry of that name (here a link) receives nothing.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(s + QLatin1String("/Plain"), own));
    // The answer is an empty path, not the shared folder itself, so a caller has to be ready for
    // having no recall folder.
    EXPECT_TRUE(recall_folder(c).isEmpty());
}

TEST(IniMasterPassword, PasswordAndFourFlags)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    // The password field is ten characters wide, "secret" and four blanks, and is enciphered
    // without the flags. The four flag characters follow in plain form.
    const QByteArray stored = cipher_text(QByteArray("secret    "), context.cipher_key.toUtf8());
    SendixConfig c = parse(QByteArray("MP=" + stored + "1010\r\n").constData(), context);
    EXPECT_TRUE(c.has_master_password);
    // The padding is kept in the member, so a comparison with typed text has to take the blanks
    // into account.
    EXPECT_EQ(c.MasterPassword, QStringLiteral("secret    "));
    // The flags stand in the order requester required, distribution required, requester pull-down,
    // distribution pull-down: 1010 sets the first and the third.
    EXPECT_TRUE(c.RequesterRequired);
    EXPECT_FALSE(c.DistributionRequired);
    EXPECT_TRUE(c.RequesterPullDown);
    EXPECT_FALSE(c.DistributionPullDown);

    // With nothing but the four flags there is no password, yet the flags still apply: 0001 sets
    // the last one.
    c = parse("MP=0001\r\n", context);
    EXPECT_FALSE(c.has_master_password);
    EXPECT_TRUE(c.MasterPassword.isEmpty());
    EXPECT_TRUE(c.DistributionPullDown);
}

TEST(IniPrinters, CompleteRecordsOnly)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    // Entries are taken by position, three lines to a record, and the names before the equals sign
    // do not matter: x, y and z fill the second printer. The blank line ends the section, after
    // which SaveRequest is a plain key again.
    SendixConfig c = parse("[MultiplePrinters]\r\n"
                           "RequestDir0=/srv/a/req   \r\n"
                           "StatusDir0= /srv/a/status \r\n"
                           "MachineType0=4650\r\n"
                           "x=/srv/b/req\r\n"
                           "y=/srv/b/status\r\n"
                           "z=8830\r\n"
                           "\r\n"
                           "SaveRequest=yes\r\n",
                           context);
    ASSERT_EQ(c.printer_count(), 2);
    EXPECT_EQ(c.printer(0).RequestDir, QStringLiteral("/srv/a/req"));
    EXPECT_EQ(c.printer(0).StatusDir, QStringLiteral("/srv/a/status"));
    EXPECT_EQ(c.printer(1).MachineType, QStringLiteral("8830"));
    EXPECT_TRUE(c.printer(2).RequestDir.isEmpty());
    EXPECT_TRUE(c.SaveRequest);

    c = parse("[MULTIPLEPRINTERS]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\n", context);
    // Five lines make one record of A, B and C. D and E lack a machine type, so they do not count.
    EXPECT_EQ(c.printer_count(), 1) << "a record of two lines is dropped";

    const QByteArray long_value(200, 'p');
    c = parse(QByteArray("[MultiplePrinters]\r\nA=" + long_value + "\r\nB=s\r\nC=t\r\n").constData(), context);
    ASSERT_EQ(c.printer_count(), 1);
    // A value is cut at 128 characters, the same width to which the writer pads printer values.
    EXPECT_EQ(c.printer(0).RequestDir.size(), 128);
}

// The line that ends a list section belongs to it, so a header right after
// the last entry is not seen.
TEST(IniLostHeader, OutputTypesDirectlyAfterMedia)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    SendixConfig c = parse("[PaperTypes]\r\nPaper0=Bond\r\nPaper1=Vellum\r\n"
                           "[OutputTypes]\r\nType0=TIFF G4 ...\r\n",
                           context);
    // The [OutputTypes] line is used up as the end of the paper list. Type0 is then met outside a
    // list section, where it is no known key, and is dropped.
    EXPECT_EQ(c.PaperTypes, (QStringList{QStringLiteral("Bond"), QStringLiteral("Vellum")}));
    EXPECT_TRUE(c.OutputTypes.isEmpty());

    // A blank line in between is used up instead, and the header is seen. The writer relies on
    // this by putting a blank line after its lists.
    c = parse("[PaperTypes]\r\nPaper0=Bond\r\n\r\n[OutputTypes]\r\nType0=TIFF G4 ...\r\n", context);
    EXPECT_EQ(c.OutputTypes.size(), 1);
}

TEST(IniListSections, EndConditionsAndLimits)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    // A line without an equals sign ends the convert types, so "Type2=lost" comes after the
    // section and is ignored.
    QByteArray text = "[ConvertTypes]\r\nType0=HPGL PLT V\r\nType1=TIFF TIF R\r\nend\r\nType2=lost\r\n"
                      "[OutputTypes]\r\n";
    // Thirteen lines are written and eleven are kept, Type0 to Type10. Type11 is used up as the
    // end and Type12 is an unknown key, so the SaveRequest line after them is read normally.
    for (int i = 0; i < 13; ++i)
        text += "Type" + QByteArray::number(i) + "=Out" + QByteArray::number(i) + "\r\n";
    text += "SaveRequest=yes\r\n[OPAQUEPENS]\r\nOPAQUE1=5\r\nopaquePen2 = 7.5x\r\nOPAQUE3\r\n"
            "DisplaySort=yes\r\nLocalRequest=yes\r\n";
    const SendixConfig c = parse(text.constData(), context);
    EXPECT_TRUE(c.has_convert_types);
    EXPECT_EQ(c.ConvertTypes, (QStringList{QStringLiteral("HPGL PLT V"), QStringLiteral("TIFF TIF R")}));
    ASSERT_EQ(c.OutputTypes.size(), 11);
    EXPECT_EQ(c.OutputTypes.back(), QStringLiteral("Out10"));
    EXPECT_TRUE(c.SaveRequest) << "the 12th output type ends the section, the 13th line is a key";
    // Reading a pen width is lenient: the number at the start counts, so 7.5x gives 7.5, and a
    // line without a value gives 0. Blanks around the equals sign and small letters in the name
    // are accepted too.
    EXPECT_EQ(c.OpaquePens, (std::vector<double>{5.0, 7.5, 0.0}));
    // The raw lines are kept beside the numbers, header included: one header and three pens make
    // four.
    EXPECT_EQ(c.opaque_pen_lines.size(), 4);
    EXPECT_FALSE(c.DisplaySort) << "the line that ended the opaque pens was consumed";
    EXPECT_TRUE(c.LocalRequest);
}

TEST(IniPullDown, EntriesAndPasswordsDeciphered)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    const QByteArray k = context.cipher_key.toUtf8();
    // Pads a text with blanks to the 30 characters of one field. The text must not be longer than
    // that, or the field after it would no longer start where the reader looks.
    auto field = [](const char* text) {
        QByteArray f(text);
        return f + QByteArray(30 - f.size(), ' ');
    };
    // A list line is two fields of 30 characters, entry and password, with no separator. The two
    // are enciphered by separate calls, so they have to be deciphered separately as well.
    QByteArray text = "[PullDownRequester]\r\n";
    text += cipher_text(field("Alice"), k) + cipher_text(field("pw1"), k) + "\r\n";
    // An editor cut the trailing blanks of this one.
    text += QByteArray(cipher_text(field("Bob"), k) + cipher_text(field(""), k)) + "\r\n";
    text += "   \r\n[PullDownDistribution]\r\n";
    // The last line has neither line end nor closing blank line, and the end of the text must
    // still complete the entry.
    text += cipher_text(field("Sales"), k) + cipher_text(field(""), k);  // end of file, no line end
    const SendixConfig c = parse(text.constData(), context);
    ASSERT_EQ(c.PullDownRequester.size(), 2u);
    // Entry and password come back without their padding, so a password field of blanks reads as
    // no password.
    EXPECT_EQ(c.PullDownRequester[0].entry, QStringLiteral("Alice"));
    EXPECT_EQ(c.PullDownRequester[0].password, QStringLiteral("pw1"));
    EXPECT_EQ(c.PullDownRequester[1].entry, QStringLiteral("Bob"));
    EXPECT_TRUE(c.PullDownRequester[1].password.isEmpty());
    ASSERT_EQ(c.PullDownDistribution.size(), 1u);
    EXPECT_EQ(c.PullDownDistribution[0].entry, QStringLiteral("Sales"));
}

SendixConfig full_config(const QString& program_folder)
{
    // Serves the exact-order, round-trip and file tests. The has_ members are set by hand because
    // no parser has run, and the lists alone would not say whether their section was present.
    SendixConfig c;
    c.MultipleRequests = true;
    c.SaveRequest = true;
    c.LastPen = program_folder + QStringLiteral("/Pens/Default.Pen");
    c.LastDir = QStringLiteral("/srv/plots");
    c.has_last_dir = true;
    c.DefaultRequester = QStringLiteral("%USER");
    c.DefaultDescription = QStringLiteral("Plans");
    c.Prompt = QStringLiteral("Project:");
    // The outer blanks are deliberate: the writer trims them, and ExactOrderOfTheFile expects
    // "0.2".
    c.TextSize = QStringLiteral(" 0.2 ");
    c.TextPos = QStringLiteral("3");
    c.ViewExe = QStringLiteral("/opt/trevalon/corvina");
    c.TempDir = QStringLiteral("%TMPDIR");
    c.Units = QStringLiteral("METRIC");
    // Padded to the ten characters of the stored field. With the two flags set below, the MP line
    // ends in 1001.
    c.MasterPassword = QStringLiteral("Chief     ");
    c.has_master_password = true;
    c.RequesterRequired = true;
    c.DistributionPullDown = true;
    c.printers = {{QStringLiteral("/srv/a/req"), QStringLiteral("/srv/a/st"), QStringLiteral("4650")},
                  {QStringLiteral("/srv/b/req"), QStringLiteral("/srv/b/st"), QStringLiteral("8830")}};
    c.has_printer_section = true;
    c.ConvertTypes = {QStringLiteral("HPGL PLT V"), QStringLiteral("TIFF TIF R")};
    c.has_convert_types = true;
    c.PaperTypes = {QStringLiteral("Bond"), QStringLiteral("Vellum")};
    c.OutputTypes = {QStringLiteral("TIFF Group 4       TIF")};
    c.PullDownDistribution = {{QStringLiteral("Sales"), QString()},
                              {QStringLiteral("Müller"), QStringLiteral("geheim")}};
    c.PullDownRequester = {{QStringLiteral("Alice"), QStringLiteral("pw")}};
    // These lines are written back as they stand, header included, so OpaquePens must match them
    // for a round trip to give equal values.
    c.opaque_pen_lines = {QByteArray("[OPAQUEPENS]"), QByteArray("OPAQUE1=5")};
    c.OpaquePens = {5.0};
    return c;
}

TEST(IniConverterTimeLimit, SecondsOrTheDefaultAndWrittenBackOnlyWhenRead)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    struct Case {
        const char* line;
        int seconds;
    } cases[] = {
        {"", default_converter_time_limit_seconds},
        {"ConverterTimeLimit=90\r\n", 90},
        {"ConverterTimeLimit= 600 \r\n", 600},
        {"ConverterTimeLimit=0\r\n", 0},
        {"ConverterTimeLimit=-5\r\n", default_converter_time_limit_seconds},
        {"ConverterTimeLimit=five\r\n", default_converter_time_limit_seconds},
        {"ConverterTimeLimit=\r\n", default_converter_time_limit_seconds},
    };
    // Zero is a valid limit and is kept. A negative number, a word or an empty value falls back to
    // the default, as does a missing line.
    for (const Case& c : cases) {
        const SendixConfig config = parse_sendix_ini(QByteArray("Vector2Tlc=/opt/v\r\n") + c.line, context);
        EXPECT_EQ(config.converter_time_limit(), c.seconds) << c.line;
        const QByteArray written = format_sendix_ini(config, context);
        // The line is written back whenever it was read, even with a value that was not usable. A
        // file that never had it does not gain one.
        EXPECT_EQ(written.contains("ConverterTimeLimit="), *c.line != 0) << c.line;
    }
    const QByteArray written = format_sendix_ini(parse("ConverterTimeLimit= 90\r\n", context), context);
    // The value is written trimmed, and the key has a fixed place: directly after Vector2Tlc, in
    // the same block and before the blank line ahead of RecallDir.
    EXPECT_TRUE(written.contains("Vector2Tlc=\r\nConverterTimeLimit=90\r\n\r\nRecallDir=")) << written.toStdString();
}

TEST(IniWriter, ExactOrderOfTheFile)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    SendixConfig c = full_config(QStringLiteral("/prog"));
    // Both lists are emptied so that the expected text needs no enciphered lines. Their headers
    // are still written.
    c.PullDownDistribution.clear();
    c.PullDownRequester.clear();
    const QByteArray written = format_sendix_ini(c, context);
    const QByteArray mp = cipher_text(QByteArray("Chief     "), context.cipher_key.toUtf8());
    // Printer values are filled with blanks to 128 characters. The reader trims them, so the
    // padding does not reach the members.
    auto padded = [](const char* v) {
        QByteArray b(v);
        return b + QByteArray(128 - b.size(), ' ');
    };
    // The blank lines are part of the format: a list section swallows the line that ends it, so
    // without a blank line the next header would be lost. Keys of the general part are written
    // even when empty.
    const QByteArray expected =
        "[GENERAL]\r\nMultipleRequests=True\r\nLocalRequest=False\r\nDisplaySort=False\r\n"
        "SaveRequest=True\r\n\r\n"
        "LastPen=/prog/Pens/Default.Pen\r\nLastDir=/srv/plots\r\n\r\n"
        "DefaultRequester=%USER\r\nDefaultDistribution=\r\nDefaultDescription=Plans\r\n"
        "Prompt=Project:\r\nRequesterPrompt=&Requester:\r\n\r\n"
        "TextSize=0.2\r\nTextPos=3\r\n\r\n"
        "ExportExe=\r\nViewExe=/opt/trevalon/corvina\r\nRaster2Tlc=\r\nVector2Tlc=\r\n\r\n"
        "RecallDir=\r\nTempDir=%TMPDIR\r\n\r\n"
        "MiniSize=\r\nUnits=METRIC\r\nAddHpglCmd=\r\n"
        "MP=" +
        mp +
        "1001\r\n\r\n"
        "[MultiplePrinters]\r\n"
        "RequestDir0=" +
        padded("/srv/a/req") + "\r\nStatusDir0=" + padded("/srv/a/st") + "\r\nMachineType0=" + padded("4650") +
        "\r\n"
        "RequestDir1=" +
        padded("/srv/b/req") + "\r\nStatusDir1=" + padded("/srv/b/st") + "\r\nMachineType1=" + padded("8830") +
        "\r\n\r\n"
        "[ConvertTypes]\r\nType0=HPGL PLT V\r\nType1=TIFF TIF R\r\n\r\n"
        "[PaperTypes]\r\nPaper0=Bond\r\nPaper1=Vellum\r\n\r\n"
        "[PullDownDistribution]\r\n\r\n[PullDownRequester]\r\n\r\n"
        "[OutputTypes]\r\nType0=TIFF Group 4       TIF\r\n"
        "\r\n[OPAQUEPENS]\r\nOPAQUE1=5\r\n";
    // Compared as standard strings so that a failure prints the text readably.
    EXPECT_EQ(written.toStdString(), expected.toStdString());
}

void expect_same(const SendixConfig& a, const SendixConfig& b)
{
    // TextSize is left out: full_config() gives it outer blanks that the writer drops, so the two
    // sides differ there.
    EXPECT_EQ(a.MultipleRequests, b.MultipleRequests);
    EXPECT_EQ(a.SaveRequest, b.SaveRequest);
    EXPECT_EQ(a.LastPen, b.LastPen);
    EXPECT_EQ(a.LastDir, b.LastDir);
    EXPECT_EQ(a.DefaultRequester, b.DefaultRequester);
    EXPECT_EQ(a.Prompt, b.Prompt);
    EXPECT_EQ(a.TempDir, b.TempDir);
    EXPECT_EQ(a.Units, b.Units);
    EXPECT_EQ(a.MasterPassword, b.MasterPassword);
    EXPECT_EQ(a.RequesterRequired, b.RequesterRequired);
    EXPECT_EQ(a.DistributionRequired, b.DistributionRequired);
    EXPECT_EQ(a.RequesterPullDown, b.RequesterPullDown);
    EXPECT_EQ(a.DistributionPullDown, b.DistributionPullDown);
    // The counts must agree before the loop, which goes by the count of the first side. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.printer_count(), b.printer_count());
    for (int i = 0; i < a.printer_count(); ++i) {
        EXPECT_EQ(a.printer(i).RequestDir, b.printer(i).RequestDir);
        EXPECT_EQ(a.printer(i).StatusDir, b.printer(i).StatusDir);
        EXPECT_EQ(a.printer(i).MachineType, b.printer(i).MachineType);
    }
    EXPECT_EQ(a.ConvertTypes, b.ConvertTypes);
    EXPECT_EQ(a.PaperTypes, b.PaperTypes);
    EXPECT_EQ(a.OutputTypes, b.OutputTypes);
    auto same_list = [](const std::vector<PullDownEntry>& x, const std::vector<PullDownEntry>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].entry, y[i].entry);
            // Case is ignored for the passwords because the writer may change it to avoid a stored
            // form of blanks. Entries are compared exactly, since the user sees them.
            EXPECT_EQ(x[i].password.toUpper(), y[i].password.toUpper());
        }
    };
    same_list(a.PullDownDistribution, b.PullDownDistribution);
    same_list(a.PullDownRequester, b.PullDownRequester);
    EXPECT_EQ(a.OpaquePens, b.OpaquePens);
    EXPECT_EQ(a.opaque_pen_lines, b.opaque_pen_lines);
}

TEST(IniRoundTrip, WrittenAndReadGivesTheSameSite)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    const SendixConfig c = full_config(QStringLiteral("/prog"));
    const QByteArray first = format_sendix_ini(c, context);
    const SendixConfig back = parse_sendix_ini(first, context);
    expect_same(c, back);
    // Comparing the bytes also covers members that expect_same() does not look at, such as ViewExe
    // and DefaultDescription.
    EXPECT_EQ(format_sendix_ini(back, context), first) << "a second rewrite changes nothing";
}

// Texts whose plain stored form would be a leading blank (trimmed away by
// the reader) or an all-blank list line (the end of the section).
TEST(IniRoundTrip, PasswordsThatWouldStoreAsBlanks)
{
    const IniContext context = context_for(QStringLiteral("/prog"));
    const QByteArray k = context.cipher_key.toUtf8();
    SendixConfig c = full_config(QStringLiteral("/prog"));
    // Enciphering 30 blanks gives the very text whose own stored form is 30 blanks. Used for entry
    // and password alike, it would make the whole list line blank, end the section there and lose
    // the entry "After" behind it.
    const QString blank_field = QString::fromLatin1(cipher_text(QByteArray(30, ' '), k));
    c.PullDownRequester = {{blank_field, blank_field}, {QStringLiteral("After"), QString()}};
    // By the same trick this password's plain stored form would begin with a blank.
    c.MasterPassword = QString::fromLatin1(cipher_text(QByteArray(" abcdefghi"), k));

    const QByteArray written = format_sendix_ini(c, context);
    // A blank right after the equals sign would be trimmed on reading, and the remaining
    // characters would move one place to the left.
    EXPECT_FALSE(written.contains("\r\nMP= ")) << written.constData();
    const SendixConfig back = parse_sendix_ini(written, context);
    ASSERT_EQ(back.PullDownRequester.size(), 2u);
    EXPECT_EQ(back.PullDownRequester[0].entry, blank_field);
    // The entry must come back exactly, while for the two passwords a change between capital and
    // small letters is accepted.
    EXPECT_EQ(back.PullDownRequester[0].password.compare(blank_field, Qt::CaseInsensitive), 0);
    EXPECT_EQ(back.PullDownRequester[1].entry, QStringLiteral("After"));
    EXPECT_EQ(back.MasterPassword.trimmed().compare(c.MasterPassword.trimmed(), Qt::CaseInsensitive), 0);

    // A master password left as blanks (the user declined to set one) is
    // still a set password after the rewrite.
    c.MasterPassword = QString(10, QLatin1Char(' '));
    // Ten blanks are a password field that is present, unlike an MP line that holds nothing but
    // its flags. The reader must therefore not trim the deciphered text and take the result for a
    // missing password.
    const SendixConfig declined = parse_sendix_ini(format_sendix_ini(c, context), context);
    EXPECT_TRUE(declined.has_master_password);
    EXPECT_EQ(declined.MasterPassword, QString(10, QLatin1Char(' ')));
}

TEST(IniFile, WriteReplacesWholeAndFailureKeepsTheOld)
{
    QTemporaryDir dir;
    const IniContext context = context_for(dir.path());
    const QString path = sendix_ini_path(dir.path());
    // A missing file gives no value, which a caller can tell apart from a file that is present but
    // empty.
    EXPECT_FALSE(read_sendix_ini(path, context).has_value());

    ASSERT_TRUE(write_sendix_ini(path, full_config(dir.path()), context));
    const auto back = read_sendix_ini(path, context);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->printer_count(), 2);
    // The write goes through a temporary file in the same folder, so the listing would show it if
    // it were not renamed or removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Sendix.ini")})
        << "no temporary file is left behind";
    // A rewrite keeps the mode the site's administrator gave the file.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
    ASSERT_TRUE(write_sendix_ini(path, full_config(dir.path()), context));
    struct stat written_mode;
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &written_mode), 0);
    // The mask drops the file type that st_mode also holds and keeps the permission bits with the
    // three special ones.
    EXPECT_EQ(written_mode.st_mode & 07777, 0640u);

    EXPECT_FALSE(
        write_sendix_ini(dir.filePath(QStringLiteral("no/such/Sendix.ini")), full_config(dir.path()), context));

    // A folder that cannot take the temporary file (unless we run as root,
    // who may write anywhere): the old file stays.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // A default configuration has no printers, so the count of 2 checked below can come only from
    // the old file.
    SendixConfig other;
    const bool written = write_sendix_ini(path, other, context);
    // Write permission is given back before anything is asserted. A failed ASSERT would otherwise
    // leave a folder that QTemporaryDir cannot empty.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // If the write succeeded after all, as it does for root, there is no old file to look for and
    // the check is skipped.
    if (!written) {
        const auto kept = read_sendix_ini(path, context);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->printer_count(), 2);
    }
}

TEST(IniFile, MissingFileMessage)
{
    // The text is compared exactly, with its two blanks between the sentences and the path on a
    // line of its own.
    EXPECT_EQ(missing_config_message(QStringLiteral("/opt/sendix/Sendix.ini")),
              QStringLiteral("Configuration file does not exist.  Program will exit.\n/opt/sendix/Sendix.ini"));
}

}  // namespace
}  // namespace sendix::config

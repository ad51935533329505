// The job writer: records field by field as the print server reads them, the
// size dialog's answers, pointer files, and files that cannot be copied.
#include "jobs/job_writer.h"

#include "record_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <set>

namespace sendix::jobs {
namespace {

using namespace record_bytes;

// Runs write_job in a temporary folder and checks the job file by byte offset, in records of 323
// bytes each. The fixture prepares a usable input; a test changes what it needs, queues the
// replies it wants from the services and calls write. The services stand in for the dialogs and
// the copying, hand out queued replies from the front and note what they were asked. The writer's
// memory belongs to the fixture, so two writes in one test behave like two jobs of one run.
struct ScriptedServices final : JobWriterServices {
    // One reply is used up per dialog shown. Once the queue is empty, the answer offered to the
    // dialog comes back unchanged, like a dialog closed without editing.
    std::deque<SizeReply> sizes;
    std::vector<std::string> asked;  // file names the size dialog was shown for
    // Filled together with asked, so the same index in both belongs to the same showing.
    std::vector<jobfile::SizeAnswer> shown;
    std::deque<int> copy_answers;  // when empty: copy for real
    // By default a pointer file that cannot be written ends the job: 3 is the abort reply here, as
    // it is for copying.
    int pointer_answer = 3;
    int events = 0;

    SizeReply ask_size(jobfile::SizeGroup, const std::string& file_name, const jobfile::SizeAnswer& s) override
    {
        asked.push_back(file_name);
        shown.push_back(s);
        SizeReply reply{s, false};
        if (!sizes.empty()) {
            reply = sizes.front();
            sizes.pop_front();
        }
        return reply;
    }
    int copy_file(const std::string& source, const std::string& target) override
    {
        // A queued answer is only reported and no file is created. In these tests 1 means copied,
        // 3 aborts the job and 5 leaves the file out.
        if (!copy_answers.empty()) {
            const int answer = copy_answers.front();
            copy_answers.pop_front();
            return answer;
        }
        // QFile::copy does not overwrite, so a target that already exists counts as a failure and
        // gives 3.
        return QFile::copy(QString::fromStdString(source), QString::fromStdString(target)) ? 1 : 3;
    }
    int pointer_failed(const std::string&) override { return pointer_answer; }
    void process_events() override { ++events; }
};

// Each test gets a new fixture object, hence an empty folder, fresh input and blank memory.
// Sources go into plots and the job file into job, which also serves as the destination when a
// test asks for copies.
class JobWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not created.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("plots"));
        QDir(dir.path()).mkpath(QStringLiteral("job"));
        input.job.job_name = QStringLiteral("BADOKEMI");
        input.job.requester = QStringLiteral("Anna");
        input.job.distribution = QStringLiteral("Site office");
        input.job.description = QStringLiteral("Ground floor");
        input.job.media_type = QStringLiteral("Bond");
        input.job.copies = QStringLiteral("2.5");
        input.job.collate = true;
        input.job.mirror = true;
        input.job.fold_set = true;
        input.job.scale = QStringLiteral("66.7%");
        input.plot_dpi = 300;
        input.settings.text_size = "0.25";
        input.settings.text_pos = "2.5";
        // The second word of a type is matched against the file's extension and the last word is
        // the kind letter put in the record. So a.plt gives V and scan.tif gives R, while
        // notes.txt matches neither and gets an empty kind.
        input.settings.input_types = {"HPGL PLT HP-GL/2 V", "TIFF TIF G4 raster R"};
    }

    // Creates the source file, or overwrites it, and returns its path. Calling it again with the
    // same name yields the same path, which some tests use to state what they expect.
    QString plot(const char* name, const QByteArray& contents = "x")
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("plots/") + QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        return path;
    }
    std::string job_file() const { return QDir(dir.path()).filePath(QStringLiteral("job/BADOKEMI.ZOR")).toStdString(); }
    std::string job_folder() const { return QDir(dir.path()).filePath(QStringLiteral("job")).toStdString(); }

    // Passes the same memory on each call, so a second write sees what the first one left. An
    // empty destination writes records without placing files.
    JobWriteResult write(std::optional<std::string> destination)
    {
        return write_job(job_file(), destination, input, memory, services);
    }

    QTemporaryDir dir;
    JobWriteInput input;
    JobWriterMemory memory;
    ScriptedServices services;
};

TEST_F(JobWriter, ThreeFilesGiveThreeRecordsFieldByField)
{
    // The blanks around the second entry must be trimmed before the file is opened and before its
    // path is stored.
    input.entries = {plot("a.plt"), QStringLiteral("  ") + plot("scan.tif") + QStringLiteral(" "), plot("notes.txt")};
    const JobWriteResult result = write(job_folder());
    ASSERT_TRUE(result.ok) << result.error;
    const auto bytes = read_all(job_file());
    // Three records of 323 bytes make 969, with no header or trailer around them.
    ASSERT_EQ(bytes.size(), 969u);
    const char* kinds[] = {"V", "R", ""};
    const char* names[] = {"a.plt", "scan.tif", "notes.txt"};
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(bytes, r, 0, 8), "BADOKEMI");
        EXPECT_EQ(text(bytes, r, 8, 12), names[r]);
        EXPECT_EQ(text(bytes, r, 20, 128), input.entries[int(r)].trimmed().toStdString());
        EXPECT_EQ(text(bytes, r, 148, 30), "Anna");
        EXPECT_EQ(text(bytes, r, 178, 30), "Site office");
        EXPECT_EQ(text(bytes, r, 208, 6), "Bond");
        EXPECT_EQ(text(bytes, r, 214, 30), "Ground floor");
        EXPECT_EQ(text(bytes, r, 244, 1), kinds[r]);
        EXPECT_FLOAT_EQ(real(bytes, r, 245), 66.7f);
        EXPECT_EQ(integer(bytes, r, 279), 3);    // FileCount
        EXPECT_EQ(integer(bytes, r, 281), 2);    // 2.5 copies: half to even
        EXPECT_EQ(integer(bytes, r, 283), 1);    // Collate
        EXPECT_EQ(integer(bytes, r, 285), 300);  // PlotFileDPI
        EXPECT_FLOAT_EQ(real(bytes, r, 287), 0.25f);
        EXPECT_EQ(integer(bytes, r, 291), 2);  // TextPos 2.5 rounds to even
        EXPECT_FLOAT_EQ(real(bytes, r, 293), 1.0f);
        EXPECT_EQ(integer(bytes, r, 313), 0);  // Invert
        EXPECT_EQ(integer(bytes, r, 315), 1);  // Mirror
        // Offsets 317 to 322 are the last six bytes of a record and must be written as zeros, not
        // left with whatever was in the buffer.
        for (std::size_t reserved = 317; reserved < 323; ++reserved)
            EXPECT_EQ(bytes[r * 323 + reserved], 0);
        EXPECT_TRUE(QFile::exists(QDir(QString::fromStdString(job_folder())).filePath(QString::fromUtf8(names[r]))));
    }
    // Events are processed once per entry, so the window stays responsive during a long job.
    EXPECT_EQ(services.events, 3);
    EXPECT_TRUE(services.asked.empty());
}

TEST_F(JobWriter, ForceSizeValuesAreWrittenAndCarriedIntoLaterScaledJobs)
{
    input.entries = {plot("a.plt")};
    input.job.force_size = true;
    input.force_size = schemes::ForceSizeValues{5, true, 36.0, 48.0, 50.0, {0.5, 0.25, 1.0, 2.0}};
    ASSERT_TRUE(write(std::nullopt).ok);
    auto bytes = read_all(job_file());
    // The input still says 66.7%, but a force-size job writes 0 as its scale. The two kinds of
    // sizing exclude each other in the record.
    EXPECT_FLOAT_EQ(real(bytes, 0, 245), 0.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 249), 36.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 253), 48.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 257), 50.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 261), 0.5f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 265), 0.25f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 269), 1.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 273), 2.0f);
    EXPECT_EQ(integer(bytes, 0, 277), 5);
    EXPECT_FLOAT_EQ(real(bytes, 0, 309), 1.0f);
    // Without destination nothing is copied and FileName is the file's own name.
    EXPECT_EQ(text(bytes, 0, 8, 12), "a.plt");
    EXPECT_FALSE(QFile::exists(QDir(QString::fromStdString(job_folder())).filePath(QStringLiteral("a.plt"))));

    // A scaled job of the same run carries the force-size values last written.
    input.job.force_size = false;
    // The input values are cleared so that the 36.0 and the 5 found below can only come from the
    // writer's memory.
    input.force_size = {};
    ASSERT_TRUE(write(std::nullopt).ok);
    bytes = read_all(job_file());
    EXPECT_FLOAT_EQ(real(bytes, 0, 245), 66.7f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 249), 36.0f);
    EXPECT_EQ(integer(bytes, 0, 277), 5);
}

TEST_F(JobWriter, SizeDialogAnswersPerGroupInInches)
{
    input.settings.units = "METRIC";
    input.entries = {plot("plan.rev.cgm"), plot("b.CGM"), plot("c.pdf"), plot("readme"), plot("d.ps"), plot("e.eps")};
    // Six entries need just four replies: b.CGM is covered by Set Remaining on the first reply,
    // and readme is not asked about.
    services.sizes = {
        {{914, 1219, false, true}, true},  // plan.rev.cgm; Set Remaining for CGM
        {{600, 800, true, true}, false},   // c.pdf
        {{420, 594, true, true}, false},   // d.ps
        {{297, 420, false, true}, false},  // e.eps
    };
    ASSERT_TRUE(write(std::nullopt).ok);
    // The size group follows the text after the last dot, in either case, so plan.rev.cgm and
    // b.CGM are both CGM. Pointer names, in contrast, are cut at the first dot.
    EXPECT_EQ(services.asked, (std::vector<std::string>{"plan.rev.cgm", "c.pdf", "d.ps", "e.eps"}));
    // CGM and PDF start a job write ticked; the dialog's defaults show.
    EXPECT_TRUE(services.shown[0].option);
    EXPECT_FALSE(services.shown[0].given);
    const auto bytes = read_all(job_file());
    // Metric answers are converted to inches: 914 / 25.4 = 35.984 and 1219 / 25.4 = 47.992. The
    // tolerance also accepts values rounded to two decimals.
    EXPECT_NEAR(real(bytes, 0, 297), 35.98f, 0.005f);  // 914 mm
    EXPECT_NEAR(real(bytes, 0, 301), 47.99f, 0.005f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 305), 0.0f);
    // b.CGM took the remembered answer without the dialog.
    EXPECT_NEAR(real(bytes, 1, 297), 35.98f, 0.005f);
    // c.pdf needs its own answer, because Set Remaining applied to the CGM group alone.
    EXPECT_NEAR(real(bytes, 2, 297), 600 / 25.4f, 0.005f);
    EXPECT_FLOAT_EQ(real(bytes, 2, 305), 1.0f);
    // readme has no extension: no dialog, the paper values last written.
    EXPECT_NEAR(real(bytes, 3, 297), 600 / 25.4f, 0.005f);
    EXPECT_NEAR(real(bytes, 5, 297), 297 / 25.4f, 0.005f);

    // The next job write asks CGM again, ticked again; EPS and PS show the
    // last answer of the run.
    input.entries = {plot("plan.rev.cgm"), plot("e.eps")};
    // Both lists are emptied so that index 0 is again the first showing. The four replies are used
    // up, so this write gets back whatever it offers.
    services.asked.clear();
    services.shown.clear();
    ASSERT_TRUE(write(std::nullopt).ok);
    EXPECT_EQ(services.asked, (std::vector<std::string>{"plan.rev.cgm", "e.eps"}));
    // The first write answered CGM with the option off. Finding it ticked shows that this answer
    // lasted for one job write only.
    EXPECT_TRUE(services.shown[0].option);
    EXPECT_EQ(services.shown[1].width, 297);
}

TEST_F(JobWriter, EnglishSizesAreStoredAsTyped)
{
    // The fixture sets no units, and the sizes are then taken as inches. 36 is stored as 36.0 and
    // not divided by 25.4.
    input.entries = {plot("a.pdf")};
    services.sizes = {{{36, 48, false, true}, false}};
    ASSERT_TRUE(write(std::nullopt).ok);
    const auto bytes = read_all(job_file());
    EXPECT_FLOAT_EQ(real(bytes, 0, 297), 36.0f);
    EXPECT_FLOAT_EQ(real(bytes, 0, 301), 48.0f);
}

TEST_F(JobWriter, LocalRequestWritesPointerFilesNamedByTheFirstDot)
{
    input.settings.local_request = true;
    const QString source = plot("plan.plt");
    input.entries = {source, plot("plan.v2.tif")};
    ASSERT_TRUE(write(job_folder()).ok);
    const QString pointer = QDir(QString::fromStdString(job_folder())).filePath(QStringLiteral("plan.PTR"));
    QFile file(pointer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Two files with one base yield one pointer file; the later one wins.
    EXPECT_EQ(file.readAll(), plot("plan.v2.tif").toUtf8() + "\r\n");
    EXPECT_FALSE(QFile::exists(QDir(QString::fromStdString(job_folder())).filePath(QStringLiteral("plan.plt"))));
    const auto bytes = read_all(job_file());
    // FileName names the pointer file while Path still names the source. Both plot files are
    // recorded, though they share one pointer.
    EXPECT_EQ(text(bytes, 0, 8, 12), "plan.PTR");
    EXPECT_EQ(text(bytes, 0, 20, 128), source.toStdString());
}

TEST_F(JobWriter, EveryRecordNamesAFileOfTheJobFolderEvenForLongNames)
{
    // Long names, one that would take the short name another file already
    // has, and a source whose path is longer than the record's Path field.
    const QString deep = QStringLiteral("plots/") + QString(70, u'd') + u'/' + QString(70, u'e');
    // The two nested folders alone take 141 characters, more than the 128 of the Path field. Such
    // a file can be found only through its name in the job folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(deep));
    const QString deep_file = QDir(dir.path()).filePath(deep + QStringLiteral("/Ground floor plan.plt"));
    QFile f(deep_file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("deep");
    f.close();
    for (const bool pointers : {false, true}) {
        SCOPED_TRACE(pointers ? "pointer files" : "copies");
        input.settings.local_request = pointers;
        // The folder is emptied for each pass. Files left from the first would make QFile::copy
        // fail and would also satisfy the existence check without being written.
        QDir(QString::fromStdString(job_folder())).removeRecursively();
        QDir().mkpath(QString::fromStdString(job_folder()));
        // The order matters: the first long name would naturally shorten to LONGNA~1.PLT, which
        // the second entry already bears. Names that fit must be reserved before short ones are
        // handed out.
        input.entries = {plot("Long name plot.plt"), plot("LONGNA~1.PLT"), plot("Long name plot two.tiff"),
                         plot("a.plt"), deep_file};
        ASSERT_TRUE(write(job_folder()).ok);
        const auto bytes = read_all(job_file());
        ASSERT_EQ(bytes.size(), 5 * jobfile::job_record_size);
        std::set<std::string> names;
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string name = text(bytes, i, 8, 12);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(job_folder() + "/" + name))) << name;
            // The insertion reports false for a name already in the set, so two records pointing
            // at one file are caught here.
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
        }
        // A name that fits keeps it, and a long one does not take it.
        const std::vector<std::string> expected =
            pointers
                ? std::vector<std::string>{"LONGNA~2.PTR", "LONGNA~1.PTR", "LONGNA~3.PTR", "a.PTR", "GROUND~1.PTR"}
                : std::vector<std::string>{"LONGNA~2.PLT", "LONGNA~1.PLT", "LONGNA~1.TIF", "a.plt", "GROUND~1.PLT"};
        // The number counts up until name and extension together are free. Among copies the .tiff
        // file gets LONGNA~1.TIF, since TIF does not clash with PLT. As pointer files all three
        // end in PTR, so it has to move on to LONGNA~3.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(text(bytes, i, 8, 12), expected[i]);
    }
}

TEST_F(JobWriter, IgnoredFileIsLeftOutOfTheJob)
{
    input.entries = {plot("a.plt"), plot("b.plt"), plot("c.plt")};
    // The answers are used in entry order, so the 5 falls on b.plt.
    services.copy_answers = {1, 5, 1};
    const JobWriteResult result = write(job_folder());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.placed, (std::vector<std::string>{"a.plt", "c.plt"}));
    const auto bytes = read_all(job_file());
    ASSERT_EQ(bytes.size(), 646u);
    EXPECT_EQ(text(bytes, 1, 8, 12), "c.plt");
    // Each record carries the file count, so it can be settled only after the last copy has been
    // answered: 2 here, not the 3 entries given.
    EXPECT_EQ(integer(bytes, 0, 279), 2);
    EXPECT_EQ(integer(bytes, 1, 279), 2);
}

TEST_F(JobWriter, AbortCommitsNothingAndKeepsAnOldFile)
{
    {
        // The stream closes at the end of this block, so the old content is on disk before the
        // writer runs.
        std::ofstream old(job_file(), std::ios::binary);
        old << "old";
    }
    input.entries = {plot("a.plt"), plot("b.plt")};
    // The abort comes on the second file, after the first has gone through. The records made so
    // far must not have reached the job file by then.
    services.copy_answers = {1, 3};
    const JobWriteResult result = write(job_folder());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(read_all(job_file()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(JobWriter, PointerFileThatCannotBeWrittenAborts)
{
    input.settings.local_request = true;
    input.entries = {plot("a.plt")};
    // The folder is not created, so opening the pointer file in it fails. The services then give
    // their default reply of 3, which aborts.
    const JobWriteResult result = write(QDir(dir.path()).filePath(QStringLiteral("missing")).toStdString());
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(job_file())));
}

TEST_F(JobWriter, ScanPlaceholderIsNamedButNeverCopied)
{
    // The escaped text is one backslash followed by the name. No such file exists on disk, and the
    // write must succeed all the same.
    input.entries = {plot("a.plt"), QStringLiteral("\\PlaceHolderFile")};
    ASSERT_TRUE(write(std::nullopt).ok);
    const auto bytes = read_all(job_file());
    ASSERT_EQ(bytes.size(), 646u);
    EXPECT_EQ(text(bytes, 1, 20, 128), "\\PlaceHolderFile");
    // The name after the backslash has 15 characters and the field has room for 12, so it is cut
    // to "PlaceHolderF". The Path field keeps it whole, backslash included.
    EXPECT_EQ(text(bytes, 1, 8, 12), "PlaceHolderF");
}

}  // namespace
}  // namespace sendix::jobs

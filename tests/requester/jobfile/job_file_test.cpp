// Job files: written whole, read whole or refused, and what reading a job back restores.
#include "jobfile/job_file.h"
#include "jobfile/job_record_rules.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sys/stat.h>

namespace sendix::jobfile {
namespace {

// Checks that job files survive a round trip byte for byte, that damaged ones are refused as a
// whole, and that reading a job back restores the window's values. The helpers build records that
// pass the reader's rules, so a test can spoil one field and know that this field causes the
// refusal. bytes_of gives the expected file contents without going through the writer. The
// JobFolder tests work on real files in a temporary folder, while the JobReadBack tests stay in
// memory and answer the question whether a file exists from a set.
JobRecord plausible_record(std::int16_t file_count, std::string path)
{
    JobRecord r;
    r.JobName = "J0000001";
    r.Path = std::move(path);
    // Read from r.Path because path has been moved from. Without a slash, npos + 1 wraps to 0 and
    // the whole path becomes the name.
    r.FileName = r.Path.substr(r.Path.find_last_of('/') + 1);
    r.Requester = "Anna";
    r.FileCount = file_count;
    r.Copies = 2;
    r.Scale = 100.0f;
    return r;
}

std::vector<JobRecord> three_records()
{
    // All three carry the count 3, since the reader refuses records whose FileCount disagrees with
    // their number.
    return {plausible_record(3, "/p/a.plt"), plausible_record(3, "/p/b.cgm"), plausible_record(3, "/p/c.tif")};
}

std::string bytes_of(std::span<const JobRecord> records)
{
    std::string out;
    for (const JobRecord& r : records) {
        const auto b = encode_job_record(r);
        // Records are joined with nothing between them, so the size of a file is a multiple of the
        // record size.
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return out;
}

class JobFolder : public testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    // The stream is a temporary that closes at the end of the statement, so the bytes can be read
    // back at once.
    void put(const char* name, const std::string& bytes) const { std::ofstream(path(name), std::ios::binary) << bytes; }
    std::string contents(const char* name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QTemporaryDir dir;
};

TEST_F(JobFolder, ThreeFilesGiveThreeRecordsIn969Bytes)
{
    const auto records = three_records();
    const JobFileResult written = write_job_file(path("J1.ZOR"), records);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(contents("J1.ZOR"), bytes_of(records));
    // Three records of 323 bytes make 969.
    EXPECT_EQ(contents("J1.ZOR").size(), 969u);

    const JobFileRead read = read_job_file(path("J1.ZOR"));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.records, records);
}

TEST_F(JobFolder, WritingReplacesAnExistingFileWithExactlyThisJob)
{
    // The old file is longer than the new one, 1615 bytes against 323, so any old bytes left at
    // the end would show.
    put("J.Job", std::string(323 * 5, 'x'));
    const std::vector<JobRecord> one{plausible_record(1, "/p/a.plt")};
    ASSERT_TRUE(write_job_file(path("J.Job"), one).ok);
    EXPECT_EQ(contents("J.Job"), bytes_of(one));
}

TEST_F(JobFolder, WriterNotCommittedLeavesTheOldFile)
{
    put("J.Job", "old");
    {
        // The block ends the writer's life without commit(), which must discard the record it was
        // given.
        JobFileWriter writer(path("J.Job"));
        writer.append(plausible_record(1, "/p/a.plt"));
        EXPECT_EQ(writer.count(), 1u);
    }
    EXPECT_EQ(contents("J.Job"), "old");
}

TEST_F(JobFolder, RecordsCarryTheCountWrittenAndAnEmptyJobIsRefused)
{
    JobFileWriter writer(path("J.ZOR"));
    writer.append(plausible_record(3, "/p/a.plt"));  // a third entry was left out
    writer.append(plausible_record(3, "/p/c.tif"));
    ASSERT_TRUE(writer.commit().ok);
    const JobFileRead read = read_job_file(path("J.ZOR"));
    ASSERT_TRUE(read.ok) << read.error;
    // Both records were appended with FileCount 3; the file holds the number actually written, 2.
    EXPECT_EQ(read.records[0].FileCount, 2);
    EXPECT_EQ(read.records[1].FileCount, 2);

    const JobFileResult empty = write_job_file(path("J.ZOR"), {});
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(empty.error.find(path("J.ZOR")), std::string::npos);
    EXPECT_TRUE(read_job_file(path("J.ZOR")).ok);  // the old file stays
}

TEST_F(JobFolder, FailedWriteNamesThePath)
{
    // The folder does not exist, so no file can be created there.
    const std::string target = path("missing-folder/J.ZOR");
    const JobFileResult written = write_job_file(target, three_records());
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(target), std::string::npos) << written.error;
}

// Every file here would put garbage into the window; each must give an error and no records.
TEST_F(JobFolder, MalformedFilesGiveAnErrorAndNoRecords)
{
    const std::string good = bytes_of(three_records());
    // The fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Two whole records long, so the size alone cannot give the junk away and the fields have to
    // be checked.
    std::string junk(323 * 2, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    // Takes the records by value and spoils the middle one, so good records before and after it
    // must not save the file.
    auto with = [](std::vector<JobRecord> records, auto change) {
        change(records[1]);
        return bytes_of(records);
    };
    // The first cases have a wrong length, for instance 2 * 323 + 10 = 656 bytes. The later ones
    // have a right length and a bad field. The path with a zero byte is built with its length, 5,
    // because the literal would otherwise end at that byte.
    const std::pair<const char*, std::string> cases[] = {
        {"Empty", ""},
        {"ShorterThanOneRecord", good.substr(0, 100)},
        {"CutOffInTheLastRecord", good.substr(0, 323 * 2 + 10)},
        {"OneByteTooMany", good + "x"},
        {"RandomJunk", junk},
        {"AllBlanks", std::string(323 * 2, ' ')},
        {"FileCountDisagrees", with(three_records(), [](JobRecord& r) { r.FileCount = 2; })},
        {"CopiesOutOfRange", with(three_records(), [](JobRecord& r) { r.Copies = 0; })},
        {"SwitchNotAFlag", with(three_records(), [](JobRecord& r) { r.Mirror = 2; })},
        {"PlacementOutOfRange", with(three_records(), [](JobRecord& r) { r.Placement = 6; })},
        {"UnknownKind", with(three_records(), [](JobRecord& r) { r.Kind = "X"; })},
        {"RealNotANumber", with(three_records(), [](JobRecord& r) { r.Length = std::nanf(""); })},
        {"NulBytesInText", with(three_records(), [](JobRecord& r) { r.Path = std::string("/p/\0x", 5); })},
        {"ReservedNotZero", with(three_records(), [](JobRecord& r) { r.Reserved[2] = 1; })},
    };
    for (const auto& [name, bytes] : cases) {
        put(name, bytes);
        const JobFileRead read = read_job_file(path(name));
        EXPECT_FALSE(read.ok) << name;
        // Records decoded before the bad one must not be handed out either.
        EXPECT_TRUE(read.records.empty()) << name;
        EXPECT_NE(read.error.find(path(name)), std::string::npos) << name << ": " << read.error;
    }
}

TEST_F(JobFolder, OnlyRegularFilesOfBoundedSizeAreRead)
{
    ASSERT_EQ(::mkfifo(path("fifo.Job").c_str(), 0600), 0);  // opening must not wait for a writer
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.Job")));
    // Created empty first, because resize_file needs an existing file.
    put("huge.Job", "");
    // One record more than allowed but still a whole number of records, so it is the limit that
    // refuses the file.
    std::filesystem::resize_file(path("huge.Job"), (max_job_records + 1) * job_record_size);
    for (const char* name : {"fifo.Job", "folder.Job", "huge.Job", "missing.Job"}) {
        const JobFileRead read = read_job_file(path(name));
        EXPECT_FALSE(read.ok) << name;
        EXPECT_NE(read.error.find(path(name)), std::string::npos) << read.error;
    }
}

JobReadBack back_of(std::vector<JobRecord> records, double factor = 1.0,
                    std::set<std::string> existing = {"/p/a.plt", "/p/b.cgm", "/p/c.tif"})
{
    // factor converts inches to the displayed unit, and the lambda stands in for the disk.
    return read_back_job(records, factor, [&](const std::string& p) { return existing.count(p) > 0; });
}

TEST(JobReadBack, JobValuesComeFromTheFirstRecord)
{
    auto records = three_records();
    records[0].Distribution = "Office";
    records[0].MediaType = "Bond";
    records[0].Description = "Ground floor";
    records[0].Copies = 12;
    records[0].Collate = 1;
    records[0].FoldSet = 1.0f;
    records[0].Invert = 1;
    // The second record differs on purpose; its requester and its 3 copies must not appear in the
    // result.
    records[1].Requester = "Someone else";
    records[1].Copies = 3;
    const JobReadBack back = back_of(records);
    EXPECT_EQ(back.requester, "Anna");
    EXPECT_EQ(back.distribution, "Office");
    EXPECT_EQ(back.media_type, "Bond");
    EXPECT_EQ(back.description, "Ground floor");
    EXPECT_EQ(back.copies, 12);
    EXPECT_TRUE(back.collate);
    // FoldSet is a real in the record, and 1.0 reads back as a set switch.
    EXPECT_TRUE(back.fold_set);
    EXPECT_TRUE(back.invert);
    EXPECT_FALSE(back.mirror);
    EXPECT_FALSE(back.force_size);
}

TEST(JobReadBack, ScaleReadsBackWithOneDecimalAtLeast)
{
    // 66.7 has no exact float value, so the text must be rounded to what was entered; 100 gains
    // its ".0" and 12.25 keeps both decimals.
    const std::pair<float, const char*> cases[] = {
        {66.7f, "66.7%"}, {100.0f, "100.0%"}, {400.0f, "400.0%"}, {12.25f, "12.25%"}, {0.5f, "0.5%"},
    };
    for (const auto& [scale, text] : cases) {
        auto records = three_records();
        records[0].Scale = scale;
        EXPECT_EQ(back_of(records).print_scale, text) << scale;
    }
}

TEST(JobReadBack, ForceSizeValuesInTheDisplayedUnit)
{
    auto records = three_records();
    // A reference into records, so the changes further down reach the same job.
    JobRecord& r = records[0];
    // A scale of 0 is what makes the job read back as force size, with an empty print scale.
    r.Scale = 0;
    // 914 mm held in inches, about 35.98; times 25.4 it must come back as 914.0 in spite of float
    // rounding.
    r.RollWidth = 914.0f / 25.4f;
    r.Length = 48.04f;
    r.ForceScale = 66.7f;
    r.MarginTop = 1.0f;
    r.MarginLeft = 0.5f;
    r.Placement = 4;
    const JobReadBack metric = back_of(records, 25.4);
    EXPECT_TRUE(metric.force_size);
    EXPECT_EQ(metric.print_scale, "");
    EXPECT_EQ(metric.roll_width, "914.0");
    // 48.04 becomes 48.0 and then 1219.2 mm; converting first would give about 1220.2.
    EXPECT_NEAR(metric.length, 48.0 * 25.4, 1e-9);  // rounded to one decimal first
    EXPECT_EQ(metric.force_scale, "66.7");
    EXPECT_NEAR(metric.margin_top, 25.4, 1e-5);
    EXPECT_NEAR(metric.margin_left, 12.7, 1e-5);
    EXPECT_EQ(metric.placement, 4);

    r.RollWidth = 0.5f;
    r.ForceScale = 0;
    r.Placement = 9;
    const JobReadBack english = back_of(records);
    // Below one the leading zero is left out, unlike the "0.5%" of the print scale.
    EXPECT_EQ(english.roll_width, ".5");
    EXPECT_EQ(english.force_scale, "");  // scale to fit
    EXPECT_EQ(english.placement, 0);     // not a placement: left as it is
}

TEST(JobReadBack, MissingFilesAreDroppedAndTheOthersKeepTheirOrder)
{
    auto records = three_records();
    // An empty path is dropped in the same way as a file that is gone.
    records[2].Path = "";
    const JobReadBack back = back_of(records, 1.0, {"/p/a.plt", "/p/b.cgm"});
    EXPECT_EQ(back.files, (std::vector<std::string>{"/p/a.plt", "/p/b.cgm"}));
    // The first record's file may be missing without losing the others.
    EXPECT_EQ(back_of(records, 1.0, {"/p/b.cgm"}).files, std::vector<std::string>{"/p/b.cgm"});
}

TEST(JobReadBack, ListEntriesAreChosenByTheFirstContainingTheValue)
{
    const std::vector<std::string> media{"Bond 20lb", "Vellum", "Film"};
    EXPECT_EQ(first_entry_containing(media, "Vel"), 1u);
    EXPECT_EQ(first_entry_containing(media, ""), 0u);  // empty media: the first entry
    // No match gives the size of the list, here 3, which callers must not use as an index.
    EXPECT_EQ(first_entry_containing(media, "Paper"), 3u);
    const std::vector<std::string> enlarge{"Scale to Fit", "400.0%", "200.0%", "100.0%", "66.7%"};
    // The search starts at entry 1, and "00" is already found in "400.0%".
    EXPECT_EQ(first_entry_containing(enlarge, "00", 1), 1u);
    EXPECT_EQ(first_entry_containing(enlarge, "66.7", 1), 4u);
    // "Fit" occurs in entry 0 alone, which the start index passes over, so the result is the list
    // size, 5.
    EXPECT_EQ(first_entry_containing(enlarge, "Fit", 1), 5u);
}

TEST_F(JobFolder, PointerFileHoldsTheShortPathAndOneLineEnd)
{
    const PointerFileResult written =
        write_pointer_file(dir.path().toStdString(), pointer_file_name("plan.plt"), "/plots/plan.plt");
    ASSERT_TRUE(written.ok) << written.error;
    // The extension is replaced by PTR, so plan.plt and plan.cgm share one pointer file.
    EXPECT_EQ(written.file_name, "plan.PTR");
    EXPECT_EQ(contents("plan.PTR"), "/plots/plan.plt\r\n");
    // Two files of one base: the later wins.
    ASSERT_TRUE(write_pointer_file(dir.path().toStdString(), pointer_file_name("plan.cgm"), "/b").ok);
    EXPECT_EQ(contents("plan.PTR"), "/b\r\n");
    // A folder that does not exist gives a failed result.
    EXPECT_FALSE(write_pointer_file(path("missing"), "a.PTR", "/a").ok);
}

TEST(JobFile, PenFileLiesBesideTheJob)
{
    // The last three characters give way to PEN whatever their case; a name shorter than that
    // leaves just PEN.
    EXPECT_EQ(job_pen_file_path("/r/Recall01.Job"), "/r/Recall01.PEN");
    EXPECT_EQ(job_pen_file_path("/r/Saved.JOB"), "/r/Saved.PEN");
    EXPECT_EQ(job_pen_file_path("ab"), "PEN");
}

}  // namespace
}  // namespace sendix::jobfile

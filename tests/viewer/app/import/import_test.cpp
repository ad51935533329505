// Scans and plots shown through the converters: telling them from TLC files,
// the cache's names, pages and bound, and a conversion through the real
// raster2tlc, finished or cancelled.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "viewer/app/import/import_cache.h"
#include "viewer/app/import/import_job.h"
#include "viewer/app/import/import_source.h"

namespace corvina::import {
namespace {

namespace fs = std::filesystem;

// Runs the import path on real files in a temporary folder that each test gets afresh, so every
// cache starts empty. A file's kind picks the converter, Import_Cache turns a source into the name
// of its first page, and Import_Job joins the two and reports through its finished signal. The
// tests take these in that order, first the parts alone and then whole conversions. A conversion
// ends only while an event loop runs, which waiting on the signal spy provides.
class Import : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() + "/").toStdString() + name; }
    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned. Writing a name again replaces the old content.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // A small PBM scan with a few lines.
    std::string scan(const std::string& name, int width = 300, int height = 200) const
    {
        // Rows are padded to whole bytes: 300 pixels take 307 / 8 = 38 bytes and 310 take 39, so
        // the wider scan is also a larger file.
        const int row = (width + 7) / 8;
        std::string bits(static_cast<std::size_t>(row) * height, '\0');
        // The leftmost pixel is the high bit of its byte: x = 25 sets 0x40 in byte 3 of the row.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 25)
                bits[static_cast<std::size_t>(y) * row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
        return write(name, "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + bits);
    }
    QTemporaryDir folder;
};

TEST_F(Import, KindsComeFromTheFirstBytesAndHpglFromItsNameToo)
{
    struct Case {
        const char* name;
        std::string bytes;
        Source_Kind kind;
    };
    // The TIFF signatures hold a zero byte, so those two strings are given their length of 8;
    // built from the bare literal they would end at the zero.
    const Case cases[] = {
        {"a.tlc", "Quantrel Size 512", Source_Kind::tlc},
        {"b.tif", std::string("II*\0rest", 8), Source_Kind::scan},
        {"c.tiff", std::string("MM\0*rest", 8), Source_Kind::scan},
        {"d.png", "\x89PNG\r\n\x1a\n", Source_Kind::scan},
        {"e.pbm", "P4\n10 10\n", Source_Kind::scan},
        {"scan.dat", "P1\n2 2\n0 1 1 0\n", Source_Kind::scan},
        {"f.pdf", "%PDF-1.4\n", Source_Kind::plot},
        {"g.ps", "%!PS-Adobe-3.0\n", Source_Kind::plot},
        {"h.plt", "IN;SP1;PU0,0;PD100,100;", Source_Kind::plot},
        {"i.HPGL", "\x1b%-12345X@PJL\n", Source_Kind::plot},
        // HP-GL has no signature: text that is not a plot, by any name.
        {"j.plt", "hello world", Source_Kind::other},
        {"k.txt", "IN;SP1;", Source_Kind::other},
        {"l.tlc", "not a drawing", Source_Kind::other},
        {"empty.png", "", Source_Kind::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source_kind(write(c.name, c.bytes)), c.kind) << c.name;
    // A file that can't be read counts as other and is not an error of its own.
    EXPECT_EQ(source_kind(path("missing.tif")), Source_Kind::other);
    EXPECT_STREQ(converter_for(Source_Kind::scan), "raster2tlc");
    EXPECT_STREQ(converter_for(Source_Kind::plot), "vector2tlc");
}

TEST_F(Import, CacheNamesFollowPathSizeAndChangeAndPagesGoTogether)
{
    const Import_Cache cache(path("cache"));
    const std::string source = scan("plan.pbm");
    // The cache folder does not exist yet: a name can be asked for before anything is stored.
    const std::string first = cache.first_page_for(source);
    ASSERT_FALSE(first.empty());
    // rfind from position 0 matches only at the start, so this checks that the page lies inside
    // the cache folder.
    EXPECT_EQ(first.rfind(path("cache") + "/", 0), 0u);
    EXPECT_EQ(cache.first_page_for(source), first);
    EXPECT_NE(cache.first_page_for(scan("other.pbm")), first);
    // Rewritten (another size): another name, so it is converted again.
    scan("plan.pbm", 310, 200);
    EXPECT_NE(cache.first_page_for(source), first);
    EXPECT_EQ(cache.first_page_for(path("missing.pbm")), "");

    fs::create_directories(path("cache"));
    // Cutting the four characters of ".tlc" gives the stem; later pages put their number between
    // it and the extension.
    const std::string stem = first.substr(0, first.size() - 4);
    EXPECT_TRUE(cache.cached_pages(first).empty());
    for (const std::string& page : {first, stem + "1.tlc", stem + "2.tlc", stem + "4.tlc"})
        std::ofstream(page) << "page";
    // Pages run on while they exist: stem4 is not one of them.
    EXPECT_EQ(cache.cached_pages(first), (std::vector<std::string>{first, stem + "1.tlc", stem + "2.tlc"}));
    // Removal follows the same unbroken run as the listing, so it stops at the missing page 3 and
    // leaves page 4 alone.
    cache.remove_pages(first);
    EXPECT_TRUE(cache.cached_pages(first).empty());
    EXPECT_TRUE(fs::exists(stem + "4.tlc"));
}

TEST_F(Import, TrimRemovesTheFilesUsedLongestAgoAndSparesTheNewPages)
{
    const std::string dir = path("cache");
    fs::create_directories(dir);
    const auto now = fs::file_time_type::clock::now();
    const char* names[] = {"aaaa.tlc", "bbbb.tlc", "cccc.tlc", "dddd.tlc", "dddd1.tlc"};
    // Ages are set by hand, from 10 hours for aaaa down to 6 for dddd1, because files written in
    // one quick loop could share a time and leave the order open. The five files make 5000 bytes;
    // against a limit of 2500, removing two leaves 3000, still too many, and the third brings it
    // to 2000.
    for (int i = 0; i < 5; ++i) {
        const std::string file = dir + "/" + names[i];
        std::ofstream(file) << std::string(1000, 'x');
        fs::last_write_time(file, now - std::chrono::hours(10 - i));
    }
    std::ofstream(dir + "/notes.txt") << std::string(5000, 'x');
    // dddd and its page are the newest conversion; the oldest go first.
    Import_Cache(dir, 2500).trim(dir + "/dddd.tlc");
    EXPECT_FALSE(fs::exists(dir + "/aaaa.tlc"));
    EXPECT_FALSE(fs::exists(dir + "/bbbb.tlc"));
    EXPECT_FALSE(fs::exists(dir + "/cccc.tlc"));
    EXPECT_TRUE(fs::exists(dir + "/dddd.tlc"));
    EXPECT_TRUE(fs::exists(dir + "/dddd1.tlc"));
    EXPECT_TRUE(fs::exists(dir + "/notes.txt"));  // not ours
    // Within the limit nothing goes.
    Import_Cache(dir, 1u << 20).trim();
    // The 2000 bytes left are far below 1048576, and no page was named to be spared, so the limit
    // alone keeps this file.
    EXPECT_TRUE(fs::exists(dir + "/dddd.tlc"));
}

TEST_F(Import, AScanIsConvertedOnceThroughRaster2tlcAndACancelLeavesNothing)
{
    const Import_Cache cache(path("cache"));
    const QString source = QString::fromStdString(scan("sheet.pbm"));
    {
        // This job is gone before the next one is made, so the second can find the page only
        // through the cache on disk.
        Import_Job job(cache, source);
        EXPECT_TRUE(job.cached_pages().isEmpty());
        // The spy is attached before the start so that no signal can be missed.
        QSignalSpy done(&job, &Import_Job::finished);
        ASSERT_TRUE(job.start()) << job.error().toStdString();
        ASSERT_TRUE(done.wait(60000));
        // The first argument of the first signal tells whether the conversion succeeded.
        EXPECT_TRUE(done.front().front().toBool()) << job.error().toStdString();
        ASSERT_EQ(job.pages().size(), 1);
        EXPECT_EQ(source_kind(job.pages().front().toStdString()), Source_Kind::tlc);
    }
    // The second time it comes from the cache.
    Import_Job again(cache, source);
    EXPECT_EQ(again.cached_pages().size(), 1);

    // At 500 bytes a row this scan has 1.5 MB of pixels, which makes it unlikely that the
    // conversion is over before the cancel.
    const QString other = QString::fromStdString(scan("big.pbm", 4000, 3000));
    Import_Job cancelled(cache, other);
    ASSERT_TRUE(cancelled.start());
    cancelled.cancel();
    // No event loop has run since the cancel, so the job must already be stopped when cancel
    // returns.
    EXPECT_FALSE(cancelled.running());
    EXPECT_TRUE(cancelled.cached_pages().isEmpty());

    // Not a scan or plot: refused with a reason, nothing started.
    Import_Job text(cache, QString::fromStdString(write("notes.txt", "words")));
    EXPECT_FALSE(text.start());
    EXPECT_FALSE(text.error().isEmpty());
}

TEST_F(Import, APlotThatIsNoneGivesAReasonAndNoPage)
{
    const Import_Cache cache(path("cache"));
    // Named and begun as HP-GL, but nothing a plotter would draw.
    Import_Job job(cache, QString::fromStdString(write("empty.plt", "IN;")));
    QSignalSpy done(&job, &Import_Job::finished);
    ASSERT_TRUE(job.start()) << job.error().toStdString();
    ASSERT_TRUE(done.wait(60000));
    EXPECT_FALSE(done.front().front().toBool());
    EXPECT_FALSE(job.error().isEmpty());
    // A failed conversion must leave nothing in the cache, or the next opening would take it for a
    // finished page.
    EXPECT_TRUE(job.cached_pages().isEmpty());
}

}  // namespace
}  // namespace corvina::import

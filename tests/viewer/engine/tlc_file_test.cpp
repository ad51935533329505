// Opening TLC files for reading: main image, miniview, and the results a
// viewer shows instead of ending when a file is missing or not a TLC file.
#include "viewer/engine/tlc_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/viewer/engine/scaled_test_image.h"
#include "tests/viewer/support/error_recorder.h"

namespace {

using engine::File_List;
using engine::Tlc_File;
using engine::Tlc_Open_Status;
using engine::testing_images::Drawing;
using engine::testing_images::Temp_Path;

// A main image of main_width x 700 pixels; with a miniview of 100 x 80
// after its table when mini is set, or a damaged miniview header when
// damaged is.
void write_file(const std::string& path, std::int32_t main_width, bool mini, bool damaged = false)
{
    // Closed when the function returns, so the tests open a finished file.
    engine::Open_File file(path.c_str(), "w+b", "Test image");
    // Serves the main image and the miniview. A failed ASSERT in here leaves the lambda alone, and
    // write_file goes on.
    auto fill = [](engine::Tlc_Store& store, std::int32_t width, std::int32_t height) {
        store.width = width;
        store.height = height;
        store.tile_width = store.tile_height = 512;
        // Rounds up so that a partly filled tile counts: 1200 pixels give 1711 / 512 = 3 tiles,
        // 100 pixels give 1.
        store.tiles_across = (width + 511) / 512;
        store.tiles_down = (height + 511) / 512;
        store.x_ratio = store.y_ratio = {1, 300};
        // Must follow the sizes and precede the buffer below, which takes its length from
        // tile_bytes.
        store.set_tile_geometry();
        ASSERT_EQ(store.begin_write(), 0);
        std::vector<std::uint8_t> tile(store.tile_bytes, 0x5a);
        for (std::int32_t row = 0; row < store.tiles_down; ++row)
            for (std::int32_t column = 0; column < store.tiles_across; ++column)
                store.write_tile(tile.data(), column, row);
    };
    engine::Tlc_Store image({file.get(), 0});
    fill(image, main_width, 700);
    // Has to be set before end_write: -1 means that no miniview follows. After end_write the field
    // is used as the position where the miniview's store starts.
    image.miniview = mini || damaged ? 0 : -1;
    ASSERT_EQ(image.end_write(), 0);
    if (damaged) {
        // Twelve characters without the closing zero, written where end_write left the file, so
        // they stand in place of the miniview's header.
        ASSERT_EQ(engine::File_List::write("Not a header", 1, 12, file.get()), 12);
    } else if (mini) {
        engine::Tlc_Store miniview({file.get(), image.miniview});
        fill(miniview, 100, 80);
        ASSERT_EQ(miniview.end_write(), 0);
    }
}

class TlcFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::test::reports.clear();
        previous_ = support::set_error_handler(support::test::record);
        // The count is compared again in TearDown. By then the test's own Tlc_File objects are
        // gone, so a stream they failed to close shows up there.
        streams_ = File_List::open_stream_count();
    }
    void TearDown() override
    {
        EXPECT_EQ(File_List::open_stream_count(), streams_);
        support::set_error_handler(previous_);
    }
    Temp_Path path_{"tlc-file"};

private:
    support::Error_Handler previous_ = nullptr;
    int streams_ = 0;
};

TEST_F(TlcFileTest, OpensTheMainImageAndClosesWhenItGoes)
{
    write_file(path_.path, 1200, false);
    {
        Tlc_File file;
        ASSERT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::ok);
        EXPECT_TRUE(file.is_open());
        EXPECT_EQ(file.path(), path_.path);
        EXPECT_EQ(file.image().width, 1200);
        EXPECT_EQ(file.image().tiles_across, 3);
        EXPECT_EQ(file.image().tile_bytes, 512u * 64u);
        EXPECT_FALSE(file.has_miniview());
        // Asking for a miniview that is not there is an ordinary result; the main file stays open,
        // as the stream count shows.
        EXPECT_EQ(file.open_miniview(), Tlc_Open_Status::no_miniview);
        EXPECT_EQ(File_List::open_stream_count(), 1);
    }
    // Checked after the file object has gone, so reports made while closing count as well.
    EXPECT_TRUE(support::test::reports.empty());
}

TEST_F(TlcFileTest, ReadsTheMiniviewAfterTheTable)
{
    write_file(path_.path, 600, true);
    Tlc_File file;
    ASSERT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::ok);
    // Known from the main image alone, before the miniview's own header has been read.
    ASSERT_TRUE(file.has_miniview());
    ASSERT_EQ(file.open_miniview(), Tlc_Open_Status::ok);
    EXPECT_EQ(file.miniview().width, 100);
    EXPECT_EQ(file.miniview().height, 80);
    // Sized from the miniview's own geometry; its 100 x 80 pixels fit in the single tile (0, 0).
    std::vector<std::uint8_t> tile(file.miniview().tile_bytes);
    EXPECT_EQ(file.miniview().read_tile(tile.data(), 0, 0), 0);
    EXPECT_EQ(tile[0], 0x5a);
    file.close();
    EXPECT_FALSE(file.is_open());
    // After closing, the path is an empty string and not null, so callers can print it without a
    // check.
    EXPECT_STREQ(file.path(), "");
}

TEST_F(TlcFileTest, DamagedMiniviewIsAResultAndKeepsTheMainImage)
{
    write_file(path_.path, 600, false, true);
    Tlc_File file;
    // The damage lies behind the main image, so open succeeds and the fault is found when the
    // miniview is opened.
    ASSERT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::ok);
    EXPECT_EQ(file.open_miniview(), Tlc_Open_Status::not_tlc);
    ASSERT_NE(file.problem(), nullptr);
    EXPECT_TRUE(file.is_open());
    EXPECT_EQ(file.image().width, 600);
}

TEST_F(TlcFileTest, FileThatIsNotTlcIsAResultAndLeavesNothingOpen)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before open
    // reads it.
    std::ofstream(path_.path) << "Quantrel is not enough\n";
    Tlc_File file;
    EXPECT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::not_tlc);
    ASSERT_NE(file.problem(), nullptr);
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(file.has_miniview());
    // A wrong format reaches the caller through the status and problem(), not through the error
    // handler, unlike a missing file.
    EXPECT_TRUE(support::test::reports.empty());
}

TEST_F(TlcFileTest, MissingFileIsReportedToTheHandlerGiven)
{
    Tlc_File file;
    EXPECT_EQ(file.open((path_.path + ".missing").c_str()), Tlc_Open_Status::cannot_open);
    EXPECT_FALSE(file.is_open());
    // Must be an ASSERT, since the next line reads the first report.
    ASSERT_EQ(support::test::reports.size(), 1u);
    EXPECT_NE(support::test::reports[0].message.find("Opening TLC file"), std::string::npos);
}

TEST_F(TlcFileTest, OpeningAgainClosesTheFirstFile)
{
    write_file(path_.path, 1200, false);
    Temp_Path other("tlc-file-other");
    write_file(other.path, 520, true);
    Tlc_File file;
    ASSERT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::ok);
    ASSERT_EQ(file.open(other.path.c_str()), Tlc_Open_Status::ok);
    // One stream, not two: the second open let go of the first file.
    EXPECT_EQ(File_List::open_stream_count(), 1);
    EXPECT_EQ(file.image().width, 520);
    EXPECT_EQ(file.open(path_.path.c_str()), Tlc_Open_Status::ok);
    // The file opened before had a miniview, so this shows that its state does not carry over to
    // the next one.
    EXPECT_FALSE(file.has_miniview());
}

}  // namespace

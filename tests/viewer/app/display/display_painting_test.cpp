// Painting: the picture equals the engine's reduced image at the per-tile
// size chosen, in every orientation, gray outside it; the temp file of the
// scaled image lives exactly as long as the display; idle steps compute the
// rest; a damaged tile or a vanished file draws blank and the rest shows.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/display/temp_files.h"
#include "viewer/app/display/view_commands.h"
#include "viewer/engine/file_list.h"

namespace corvina::display::test {
namespace {

bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

class DisplayPaintingTest : public Display_Test {
protected:
    // The picture drawn with its top-left corner at the window's, inside a
    // window a few pixels larger than the picture.
    void expect_matches_reference(Screen_Display& display, const std::string& path, std::int32_t a, std::int32_t code)
    {
        const Picture expected = reference_picture(path, a, code);
        ASSERT_EQ(display.extent(), (Size{expected.width, expected.height}));
        display.set_window(0, 0, expected.width + 7, expected.height + 5);
        display.set_anchor(0, 0);
        display.set_centre(0, 0);
        const Recording_Surface shown = paint_all(display);
        int wrong = 0;
        for (std::int32_t y = 0; y < shown.height; ++y)
            for (std::int32_t x = 0; x < shown.width; ++x) {
                const std::uint8_t want =
                    x < expected.width && y < expected.height ? expected.at(x, y) : std::uint8_t{gray};
                if (shown.at(x, y) != want && ++wrong < 5)
                    ADD_FAILURE() << "per tile " << a << " orientation " << code << " pixel " << x << "," << y
                                  << " shows " << int(shown.at(x, y)) << " not " << int(want);
            }
        EXPECT_EQ(wrong, 0) << "per tile " << a << " orientation " << code;
    }
};

TEST_F(DisplayPaintingTest, PictureEqualsTheReducedImageInEveryOrientation)
{
    Temp_Path path("display-paint");
    write_tlc(marked_drawing(1300, 900), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    for (const std::int32_t a : {512, 200, 37}) {
        for (std::int32_t code = 0; code < 8; ++code) {
            display.set_orientation(code);
            display.set_per_tile_size(a, a);
            expect_matches_reference(display, path.path, a, code);
        }
    }
    EXPECT_TRUE(support::test::reports.empty());
}

TEST_F(DisplayPaintingTest, AnImageWithAnOriginInsideItsGridStillLinesUp)
{
    Temp_Path path("display-origin");
    write_tlc(marked_drawing(700, 600), path.path, 0, 100, 30);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    for (const std::int32_t code : {0, 2, 5}) {
        display.set_orientation(code);
        display.set_per_tile_size(512, 512);
        expect_matches_reference(display, path.path, 512, code);
    }
}

TEST_F(DisplayPaintingTest, OutsideThePictureIsGrayAndAPartialPaintTouchesOnlyItsRectangle)
{
    Temp_Path path("display-gray");
    write_tlc(marked_drawing(300, 200), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    display.set_window(0, 0, 500, 400);
    display.set_per_tile_size(512, 512);
    display.set_anchor(100, 100);
    display.set_centre(0, 0);
    Recording_Surface surface(500, 400);
    display.set_surface(&surface);
    display.paint(Rect{50, 60, 120, 80});
    display.set_surface(nullptr);
    for (std::int32_t y = 0; y < 400; ++y)
        for (std::int32_t x = 0; x < 500; ++x) {
            const bool in_rect = x >= 50 && x < 170 && y >= 60 && y < 140;
            const bool in_picture = x >= 100 && x < 400 && y >= 100 && y < 300;
            const std::uint8_t got = surface.at(x, y);
            if (!in_rect)
                ASSERT_EQ(got, unpainted) << x << "," << y;
            else if (!in_picture)
                ASSERT_EQ(got, gray) << x << "," << y;
            else
                ASSERT_LE(got, ink) << x << "," << y;
        }
    // A rectangle that misses the picture is one gray fill and no tile.
    Recording_Surface miss(500, 400);
    display.set_surface(&miss);
    display.paint(Rect{420, 0, 50, 50});
    display.set_surface(nullptr);
    EXPECT_EQ(miss.tiles, 0);
    EXPECT_EQ(miss.fills, 1);
}

TEST_F(DisplayPaintingTest, WindowOriginMovesTilesAndGrayAlike)
{
    Temp_Path path("display-origin-offset");
    write_tlc(marked_drawing(300, 200), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    display.set_window(0, 0, 320, 220);
    display.set_per_tile_size(512, 512);
    display.set_anchor(0, 0);
    display.set_centre(0, 0);
    const Recording_Surface plain = paint_all(display);
    display.set_window(15, 9, 320, 220);
    Recording_Surface moved(400, 300);
    display.set_surface(&moved);
    display.paint_window();
    display.set_surface(nullptr);
    for (std::int32_t y = 0; y < 300; ++y)
        for (std::int32_t x = 0; x < 400; ++x) {
            const bool inside = x >= 15 && y >= 9 && x < 335 && y < 229;
            ASSERT_EQ(moved.at(x, y), inside ? plain.at(x - 15, y - 9) : std::uint8_t{unpainted}) << x << "," << y;
        }
}

TEST_F(DisplayPaintingTest, ScaledImageTempFileLivesInTheTempFolderUntilClose)
{
    const std::string folder = "/tmp/display-temp-" + std::to_string(getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const char* old_tmp = std::getenv("TMP");
    const std::string saved = old_tmp ? old_tmp : "";
    ::setenv("TMP", folder.c_str(), 1);
    Temp_Path path("display-tempfile");
    write_tlc(marked_drawing(1100, 700), path.path);
    {
        Screen_Display display;
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        EXPECT_TRUE(display.temp_paths().empty());
        display.set_per_tile_size(100, 100);
        const std::string first = display.temp_path();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.rfind(folder + "/@@v", 0), 0u) << first;
        EXPECT_TRUE(exists(first));
        while (display.idle_step() == 1) { }
        // The next zoom keeps the first image aside and writes a second file;
        // going back takes the first again without computing it anew.
        display.set_per_tile_size(60, 60);
        const std::string second = display.temp_path();
        EXPECT_NE(second, first);
        display.set_per_tile_size(100, 100);
        EXPECT_EQ(display.temp_path(), first);
        EXPECT_FALSE(display.idle_work_left());
        // A third zoom reuses the name of the one let go.
        display.set_per_tile_size(30, 30);
        EXPECT_EQ(display.temp_path(), second);
        EXPECT_EQ(display.temp_paths().size(), 2u);
        display.one_to_one();
        EXPECT_TRUE(exists(first));
        EXPECT_TRUE(exists(second));
        display.close();
        EXPECT_FALSE(exists(first));
        EXPECT_FALSE(exists(second));
        EXPECT_TRUE(display.temp_paths().empty());
    }
    old_tmp ? ::setenv("TMP", saved.c_str(), 1) : ::unsetenv("TMP");
    ::rmdir(folder.c_str());
}

TEST_F(DisplayPaintingTest, TempFilesGoWhenTheProgramIsEndedBySignal)
{
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            const std::string made = make_temp_file();
            char name[1024] = {};
            made.copy(name, sizeof name - 1);
            if (::write(pipe_ends[1], name, sizeof name) != static_cast<ssize_t>(sizeof name))
                ::_exit(3);
            for (;;)
                ::pause();
        }
        ::close(pipe_ends[1]);
        char name[1024] = {};
        ASSERT_EQ(::read(pipe_ends[0], name, sizeof name), static_cast<ssize_t>(sizeof name));
        ::close(pipe_ends[0]);
        ASSERT_TRUE(exists(name)) << name;
        ::kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
        EXPECT_FALSE(exists(name)) << name;
    }
}

TEST_F(DisplayPaintingTest, IdleStepsComputeEveryScaledTileThenReportNoWork)
{
    Temp_Path path("display-idle");
    write_tlc(marked_drawing(2100, 1600), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    EXPECT_EQ(display.idle_step(), 0);  // 1:1 has nothing to compute
    display.set_orientation(5);
    display.set_per_tile_size(300, 300);  // 1231 x 938: 3 x 2 reduced tiles
    EXPECT_TRUE(display.idle_work_left());
    int steps = 0;
    while (display.idle_step() == 1)
        ASSERT_LT(++steps, 10);
    // A step computes as many tiles as there are work threads.
    const int threads = work_threads();
    EXPECT_EQ(steps, (6 + threads - 1) / threads);
    EXPECT_FALSE(display.idle_work_left());
    // What the idle steps stored paints the same as computing afresh.
    expect_matches_reference(display, path.path, 300, 5);
}

// The file is deleted and its stream closed while it is shown: the tile not
// yet read cannot be, draws blank, and the tile already held still shows.
int computed_tiles(const engine::Tlc_Scaled_Store* store)
{
    int count = 0;
    for (std::int32_t r = 0; store && r < store->tiles_down; ++r)
        for (std::int32_t c = 0; c < store->tiles_across; ++c)
            count += store->location(c, r).length != 0;
    return count;
}

// Every window pixel shows the source pixel centre - anchor + (x, y), or gray.
void expect_view_shows(Screen_Display& display, const Picture& expected)
{
    const Recording_Surface shown = Display_Test::paint_all(display);
    const Point from{display.centre().x - display.anchor().x, display.centre().y - display.anchor().y};
    int wrong = 0;
    for (std::int32_t y = 0; y < shown.height; ++y)
        for (std::int32_t x = 0; x < shown.width; ++x) {
            const std::int32_t sx = from.x + x, sy = from.y + y;
            const std::uint8_t want = sx >= 0 && sy >= 0 && sx < expected.width && sy < expected.height
                                          ? expected.at(sx, sy)
                                          : std::uint8_t{gray};
            wrong += shown.at(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayPaintingTest, IdleTimeAfterTheFitPreparesTheZoomIn)
{
    Temp_Path path("display-ahead");
    write_tlc(marked_drawing(4000, 3000), path.path);
    for (const std::int32_t code : {0, 5}) {
        Screen_Display display;
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        display.set_orientation(code);
        first_display(display, {400, 300});
        paint_all(display);
        int steps = 0;
        while (display.idle_step() == 1)
            ASSERT_LT(++steps, 50);
        EXPECT_GT(steps, 0);
        EXPECT_FALSE(display.idle_work_left());
        const Size fit = display.per_tile_size();
        ASSERT_NE(display.kept_scaled(), nullptr);
        command_zoom_in(display);
        EXPECT_NE(display.per_tile_size(), fit);
        // The view at the new zoom needs no tile that idle time did not make.
        const int before = computed_tiles(display.scaled_image());
        expect_view_shows(display, reference_picture(path.path, display.per_tile_size().width, code));
        EXPECT_EQ(computed_tiles(display.scaled_image()), before) << code;
        // The fit is the image kept for a zoom back, not displaced by idle work.
        while (display.idle_step() == 1) { }
        ASSERT_NE(display.kept_scaled(), nullptr);
        EXPECT_EQ(display.kept_scaled()->piece_width, fit.width);
    }
}

// Every tile size the format allows is shown, at 1:1 and reduced, exactly as
// the engine reduces it; such a file is shown upright only (turning needs
// 512 x 512 tiles), and asking to turn it changes nothing and reports nothing.
TEST_F(DisplayPaintingTest, EveryTileSizeIsShownUpright)
{
    const Drawing drawing = marked_drawing(1500, 1100);
    for (const std::int32_t side : {64, 256, 1024, 2048}) {
        Temp_Path path("display-tiles");
        write_tlc_in_tiles(drawing, path.path, side);
        Screen_Display display;
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0) << side;
        EXPECT_FALSE(display.can_turn());
        display.set_window(0, 0, 400, 300);
        command_screen_fit(display);
        const std::int32_t fit = display.per_tile_size().width;
        for (const std::int32_t a : {side, side / 2 + 1, fit}) {
            display.set_per_tile_size(a, a);
            expect_matches_reference(display, path.path, a, 0);
        }
        command_rotate(display);
        command_mirror(display);
        display.set_orientation(1);
        EXPECT_EQ(display.orientation(), 0) << side;
        expect_matches_reference(display, path.path, fit, 0);
        EXPECT_TRUE(support::test::reports.empty()) << side << ": " << support::test::reports.front().message;
    }
}

TEST_F(DisplayPaintingTest, VanishedFileDrawsBlankAndTheRestStillShows)
{
    Temp_Path path("display-vanish");
    write_tlc(marked_drawing(1024, 512), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    display.set_per_tile_size(512, 512);
    display.set_window(0, 0, 1024, 512);
    display.set_anchor(0, 0);
    display.set_centre(0, 0);
    // Show the left tile only, so that the right one is read later.
    Recording_Surface first(1024, 512);
    display.set_surface(&first);
    display.paint(Rect{0, 0, 512, 512});
    display.set_surface(nullptr);
    // The file goes, and the list closes its stream to make room for others:
    // reading it again fails.
    ASSERT_EQ(std::remove(path.path.c_str()), 0);
    std::vector<engine::Open_File> others;
    std::vector<Temp_Path> other_paths;
    other_paths.reserve(engine::File_List::max_open_streams);
    for (int i = 0; i < engine::File_List::max_open_streams; ++i) {
        other_paths.emplace_back("display-other");
        others.emplace_back(other_paths.back().path.c_str(), "w+b", "Other file");
    }
    const Recording_Surface shown = paint_all(display);
    const Picture expected = reference_picture_of_drawing(marked_drawing(1024, 512));
    for (std::int32_t y = 0; y < 512; ++y)
        for (std::int32_t x = 0; x < 1024; ++x)
            ASSERT_EQ(shown.at(x, y), x < 512 ? expected.at(x, y) : std::uint8_t{paper}) << x << "," << y;
    // Noted for the view to tell, not sent to the program's handler, which
    // would end the viewer.
    EXPECT_TRUE(support::test::reports.empty());
    EXPECT_FALSE(display.problem().empty());
    EXPECT_LT(display.file_size(), 0);
}

}  // namespace
}  // namespace corvina::display::test

namespace corvina::display::test {
namespace {

// Overwrites the middle of tile (column, row)'s stream with fill bytes.
void damage_tile(const std::string& path, std::int32_t column, std::int32_t row, std::uint8_t fill)
{
    std::int64_t first = 0, bytes = 0;
    {
        engine::Tlc_File file;
        ASSERT_EQ(file.open(path.c_str()), engine::Tlc_Open_Status::ok);
        const engine::Tile_Location at = file.image().location(column, row);
        first = at.offset / 8 + 2;
        bytes = at.length / 8 - 4;
    }
    ASSERT_GT(bytes, 0);
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, static_cast<long>(first), SEEK_SET);
    for (std::int64_t i = 0; i < bytes; ++i)
        std::fputc(fill, f);
    std::fclose(f);
}

// The codec cannot tell a garbled stream from a drawing, so such a tile may
// show noise; what must hold is that nothing breaks and the other tiles are
// intact. A tile the store cannot read at all draws blank (above).
TEST_F(DisplayPaintingTest, GarbledTileLeavesTheRestIntact)
{
    for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xff}, std::uint8_t{0x5a}}) {
        Temp_Path path("display-damaged");
        const Drawing drawing = marked_drawing(1024, 512);
        write_tlc(drawing, path.path);
        damage_tile(path.path, 1, 0, fill);
        support::test::reports.clear();
        Screen_Display display;
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        display.set_per_tile_size(512, 512);
        display.set_window(0, 0, 1024, 512);
        display.set_anchor(0, 0);
        display.set_centre(0, 0);
        const Recording_Surface shown = paint_all(display);
        const Picture expected = reference_picture_of_drawing(drawing);
        int differ = 0, ink_right = 0;
        for (std::int32_t y = 0; y < 512; ++y)
            for (std::int32_t x = 0; x < 1024; ++x) {
                if (x < 512)
                    differ += shown.at(x, y) != expected.at(x, y);
                else
                    ink_right += shown.at(x, y) == ink;
            }
        EXPECT_EQ(differ, 0) << int(fill);
        // A damage the engine notices is noted and the tile is blank.
        if (!display.problem().empty()) {
            EXPECT_EQ(ink_right, 0) << int(fill);
        }
    }
}

}  // namespace
}  // namespace corvina::display::test

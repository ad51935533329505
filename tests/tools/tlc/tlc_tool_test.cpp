// Runs the built tlc program as users do and checks its files, its output
// and how it fails.
#include "tests/file_safe_test_name.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/tlc/tlc_process.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_store.h"

namespace {

namespace fs = std::filesystem;

using tlc_test::Run_Result;

// Runs the built tlc program in a fresh folder for each test and checks the files, output and exit
// status it leaves. Test images are generated as one byte per pixel and packed into PBM files; tlc
// encodes these, and the results are decoded, verified or compared with files built through the
// engine's own classes or by hand. Tables of cases drive the round trips, the help requests and
// the bad inputs. Failures go through one shared check, which asks for a single line on standard
// error that starts with the program's name.
std::string read_file(const fs::path& path)
{
    return tlc_test::file_bytes(path);
}

// Writes in binary mode so that no line end is translated; an existing file is replaced. The
// stream closes on return, so a tlc run started afterwards sees all the bytes.
void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 1-bit image, one byte per pixel.
struct Image {
    int width;
    int height;
    // Row by row without padding, 1 for ink and 0 for blank.
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Builds a repeatable picture: lines along the left and bottom edges, slanted strokes, bands in
// the left half and noise in the upper right. The mix gives the encoder both long runs and pixels
// that hardly compress.
Image drawing(int width, int height, unsigned seed)
{
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    // The arithmetic is unsigned and wraps, so a seed gives the same noise on each run.
    unsigned state = seed * 2654435761u + 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The state advances for each pixel, even where the noise is not used, so a pixel's
            // noise depends only on the seed, the width and its position.
            state = state * 1103515245u + 12345u;
            bool ink = x == 0 || y == height - 1 || (x * 3 + y) % 29 == 0 || (y % 31 < 3 && x < width / 2);
            if (x > width / 2 && y < height / 3)
                ink = (state >> 17) & 1;
            // The noise replaces the pattern in its region, so the slanted strokes do not show
            // there.
            image.pixels[static_cast<std::size_t>(y) * width + x] = ink;
        }
    return image;
}

// P4 text; pad_ink sets the padding bits at the end of every row, which a
// reader must ignore.
std::string pbm(const Image& image, bool pad_ink = false)
{
    // The comment line makes this header longer than the one tlc writes, so callers compare
    // rasters and not whole files.
    std::string bytes =
        "P4\n# made by a test\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    // Rows are padded to whole bytes: a width of 9 takes 2 bytes and leaves 7 padding bits.
    const int row_bytes = (image.width + 7) / 8;
    for (int y = 0; y < image.height; ++y) {
        std::string row(static_cast<std::size_t>(row_bytes), '\0');
        // The loop runs over the padding as well, where the bit comes from pad_ink. The leftmost
        // pixel goes into the highest bit, so x = 0 sets 0x80 and x = 7 sets 0x01.
        for (int x = 0; x < row_bytes * 8; ++x)
            if (x < image.width ? image.at(x, y) : pad_ink)
                row[static_cast<std::size_t>(x / 8)] =
                    static_cast<char>(row[static_cast<std::size_t>(x / 8)] | 0x80 >> (x % 8));
        bytes += row;
    }
    return bytes;
}

// Gives each test its own folder, and helpers to run tlc there and to check a failure. The
// captured output of a run passes through the same folder.
class TlcToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        folder_ = fs::path(::testing::TempDir()) /
                  ("tlc_tool_" + std::to_string(::getpid()) + "_" + test_support::file_safe_test_name());
        // A folder left by an earlier run that ended early could hold files that make a check on
        // missing output fail.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path path(const std::string& name) const { return folder_ / name; }

    // Runs tlc with the arguments, without a shell.
    Run_Result tlc(std::vector<std::string> arguments) { return tlc_test::run_tlc(std::move(arguments), folder_); }

    // tlc must fail with one line on standard error.
    void expect_failure(const std::vector<std::string>& arguments, const std::string& part_of_message)
    {
        Run_Result result = tlc(arguments);
        EXPECT_NE(result.status, 0);
        // run_tlc reports a signal as 128 plus its number, so a crash cannot pass for an orderly
        // error.
        EXPECT_LT(result.status, 128) << "ended by a signal";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(result.err.rfind("tlc: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(part_of_message), std::string::npos) << result.err;
        // If the first line end is also the last character, the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }

    fs::path folder_;
};

// ---------------------------------------------------------------------------

struct Round_Trip_Case {
    const char* name;
    int width;
    int height;
    // Passed to encode after the two file names.
    std::vector<std::string> options;
};

// The cases vary the tile shape, the compaction and the origin. In OriginBeyondATile the image
// starts at 130,65 with tiles of 64, so whole tiles lie before its first pixel.
const Round_Trip_Case round_trips[] = {
    {"Defaults", 700, 600, {}},
    {"OddTileAndOrigin", 333, 111, {"--tile", "100", "--compact", "1", "--origin", "7,3"}},
    {"RectangularTiles", 250, 90, {"--tile", "64,40", "--compact", "2"}},
    {"OriginBeyondATile", 90, 70, {"--tile", "64", "--origin=130,65", "--compact", "3"}},
    {"OnePixel", 1, 1, {}},
    {"NarrowTall", 9, 1300, {"--tile", "32", "--density", "72"}},
};

class TlcRoundTrip : public TlcToolTest, public ::testing::WithParamInterface<Round_Trip_Case> { };

TEST_P(TlcRoundTrip, DecodeGivesTheEncodedPixels)
{
    const Round_Trip_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 1);
    // The padding bits are set in the input and expected clear in the decoded file, so the test
    // fails if they get through as pixels.
    write_file(path("in.pbm"), pbm(image, true));
    std::vector<std::string> encode = {"encode", path("in.pbm"), path("out.tlc")};
    encode.insert(encode.end(), c.options.begin(), c.options.end());
    Run_Result encoded = tlc(encode);
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.err, "");

    Run_Result verified = tlc({"verify", path("out.tlc")});
    EXPECT_EQ(verified.status, 0) << verified.err;

    Run_Result decoded = tlc({"decode", path("out.tlc"), path("back.pbm")});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const std::string back = read_file(path("back.pbm"));
    // The decoded header has no comment line, unlike the one pbm() writes.
    const std::string header = "P4\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
    ASSERT_EQ(back.substr(0, header.size()), header);
    const std::string expected = pbm(image, false);
    // The headers differ in length, so the expected raster is cut from the end of the expected
    // file, as many bytes as the decoded raster has.
    EXPECT_TRUE(back.substr(header.size()) == expected.substr(expected.size() - (back.size() - header.size())))
        << "pixels differ";
    // The comparison above adapts to the length it finds, so the length is checked on its own: for
    // 333 by 111 it is 42 * 111 = 4662 bytes.
    EXPECT_EQ(back.size() - header.size(), static_cast<std::size_t>((c.width + 7) / 8) * c.height);

    // A dash as the output name sends the same bytes to standard output.
    Run_Result to_stdout = tlc({"decode", path("out.tlc"), "-"});
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_TRUE(to_stdout.out == back) << "standard output differs from the file";
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite.
INSTANTIATE_TEST_SUITE_P(Images, TlcRoundTrip, ::testing::ValuesIn(round_trips),
                         [](const auto& info) { return std::string(info.param.name); });

// The encoder's tiles must carry exactly the image's pixels and nothing
// outside it, so its file is the one the store writes from per-pixel tiles.
TEST_F(TlcToolTest, EncodeWritesTheSameBytesAsTheStore)
{
    const Image image = drawing(150, 77, 2);
    const Image mini = drawing(40, 21, 3);
    write_file(path("in.pbm"), pbm(image, true));
    write_file(path("mini.pbm"), pbm(mini, true));
    Run_Result encoded = tlc({"encode", path("in.pbm"), path("out.tlc"), "--tile", "48", "--compact", "1", "--density",
                              "300", "--origin", "5,50", "--miniview", path("mini.pbm")});
    ASSERT_EQ(encoded.status, 0) << encoded.err;

    const std::string expected_path = path("expected.tlc").string();
    engine::Open_File file(expected_path.c_str(), "w+b");
    ASSERT_TRUE(file);
    // Writes one image with the store, starting at the given base in the file, and returns the
    // store's miniview value. For the main image that value is the place where the miniview must
    // start.
    auto write = [&](const Image& source, std::int64_t base, int origin_x, int origin_y, bool with_miniview) {
        engine::Tlc_Store store({file.get(), base});
        store.width = source.width;
        store.height = source.height;
        store.origin_x = origin_x;
        store.origin_y = origin_y;
        store.tile_width = store.tile_height = 48;
        // Rounds up to whole tiles, counted from the grid's corner: (5 + 150 + 47) / 48 gives 4
        // across and (50 + 77 + 47) / 48 gives 3 down.
        store.tiles_across = (origin_x + source.width + 47) / 48;
        store.tiles_down = (origin_y + source.height + 47) / 48;
        store.compaction = 1;
        store.x_ratio = store.y_ratio = {1, 300};
        // 0 asks for a miniview and is replaced by its position once the writing has ended; -1
        // means there is none.
        store.miniview = with_miniview ? 0 : -1;
        // Needs the tile size set above, and must come before tile_bytes is used for the buffers
        // below.
        store.set_tile_geometry();
        EXPECT_EQ(store.begin_write(), 0);
        for (int row = 0; row < store.tiles_down; ++row)
            for (int column = 0; column < store.tiles_across; ++column) {
                // Starts out blank, so only ink inside the image has to be set.
                std::vector<std::uint8_t> tile(store.tile_bytes);
                for (int ty = 0; ty < 48; ++ty)
                    for (int tx = 0; tx < 48; ++tx) {
                        // Turns a place in the tile into an image coordinate, which is negative
                        // before the origin: with origin_y 50, the first row of tiles covers y
                        // from -50 to -3 and stays blank.
                        const int x = column * 48 + tx - origin_x;
                        const int y = row * 48 + ty - origin_y;
                        // Pixels outside the image stay blank, even where the PBM had its padding
                        // bits set. A tile row of 48 pixels takes 6 bytes, highest bit first.
                        if (x >= 0 && y >= 0 && x < source.width && y < source.height && source.at(x, y))
                            tile[static_cast<std::size_t>(ty) * 6 + tx / 8] |=
                                static_cast<std::uint8_t>(0x80 >> tx % 8);
                    }
                store.write_tile(tile.data(), column, row);
            }
        EXPECT_EQ(store.end_write(), 0);
        return store.miniview;
    };
    // The main image must be written first, because only its result tells where the miniview goes.
    const std::int32_t miniview = write(image, 0, 5, 50, true);
    // The miniview has its own grid at origin 0,0 but shares the tile size, compaction and density
    // of the main image.
    write(mini, miniview, 0, 0, false);
    // Closing flushes the buffered bytes; without it the comparison could read an incomplete file.
    file.close();
    EXPECT_TRUE(read_file(path("out.tlc")) == read_file(expected_path)) << "files differ";

    Run_Result decoded = tlc({"decode", path("out.tlc"), path("mini_back.pbm"), "--miniview"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // A width of 40 takes 5 bytes per row, so the last 5 * 21 bytes of the PBM are its raster.
    EXPECT_EQ(read_file(path("mini_back.pbm")), "P4\n40 21\n" + pbm(mini).substr(pbm(mini).size() - 5 * 21));
}

// A comment may follow either number of the PBM header directly; after the
// height its line end is the white space before the raster.
TEST_F(TlcToolTest, PbmHeaderCommentsAreNotPixels)
{
    // The length is given because the last byte is zero, which would otherwise end the string
    // early.
    const std::string raster("\x81\x42\xFF\x00", 4);
    write_file(path("plain.pbm"), "P4\n16 2\n" + raster);
    // The first comment touches the width with no space between them. If the text of either
    // comment were taken as raster, the encoded pixels would differ from the plain file's.
    write_file(path("commented.pbm"), "P4 16# width\n2# height\n" + raster);
    ASSERT_EQ(tlc({"encode", path("plain.pbm"), path("plain.tlc")}).status, 0);
    Run_Result encoded = tlc({"encode", path("commented.pbm"), path("commented.tlc")});
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_TRUE(read_file(path("commented.tlc")) == read_file(path("plain.tlc"))) << "pixels differ";
}

TEST_F(TlcToolTest, InfoPrintsTheHeaderAsJson)
{
    write_file(path("in.pbm"), pbm(drawing(100, 40, 4)));
    write_file(path("mini.pbm"), pbm(drawing(10, 4, 5)));
    ASSERT_EQ(tlc({"encode", path("in.pbm"), path("out.tlc"), "--tile", "64", "--compact", "2", "--origin", "3,30",
                   "--density", "254", "--miniview", path("mini.pbm")})
                  .status,
              0);
    // The place of the table and of the miniview depend on how well the tiles compress, so they
    // are read through the engine and not written down here.
    engine::Tlc_File file;
    ASSERT_EQ(file.open(path("out.tlc").c_str()), engine::Tlc_Open_Status::ok);
    const engine::Tlc_Store& store = file.image();
    const std::string table = std::to_string(store.table_offset) + ", " + std::to_string(store.table_length);
    const std::string miniview = std::to_string(store.miniview);
    file.close();

    Run_Result info = tlc({"info", path("out.tlc")});
    ASSERT_EQ(info.status, 0) << info.err;
    // The layout is compared to the letter, including the order of the keys. Tiles is [2, 2]
    // because (3 + 100 + 63) / 64 and (30 + 40 + 63) / 64 both give 2.
    EXPECT_EQ(info.out, "{\n"
                        "  \"Size\": [100, 40],\n"
                        "  \"Tiled\": [64, 64],\n"
                        "  \"compaction\": 2,\n"
                        "  \"Origin\": [3, 30],\n"
                        "  \"Tiles\": [2, 2],\n"
                        "  \"Density\": 254,\n"
                        "  \"Table\": [" +
                            table +
                            "],\n"
                            "  \"Miniview\": " +
                            miniview +
                            "\n"
                            "}\n");
}

TEST_F(TlcToolTest, VerifyReportsADamagedTile)
{
    write_file(path("in.pbm"), pbm(drawing(300, 200, 6)));
    ASSERT_EQ(tlc({"encode", path("in.pbm"), path("out.tlc"), "--tile", "128"}).status, 0);
    std::string bytes = read_file(path("out.tlc"));
    // Garble the first tile's stream just after its start.
    for (std::size_t i = 520; i < 600; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5B);
    write_file(path("damaged.tlc"), bytes);
    // The message must name the tile that was damaged, not just refuse the file.
    expect_failure({"verify", path("damaged.tlc")}, "tile 0,0");
}

TEST_F(TlcToolTest, VerifyReportsAnUnwrittenTile)
{
    // Two 32 x 4 tiles; the table locates the first and leaves the second
    // at (0, 0). Streams are written out bit by bit, first bit first.
    auto pack = [](const char* bits) {
        // Streams are padded with zero bits to whole 32-bit words: 15 bits and 31 bits both take 4
        // bytes.
        std::string bytes((std::strlen(bits) + 31) / 32 * 4, '\0');
        for (std::size_t i = 0; bits[i]; ++i)
            if (bits[i] == '1')
                bytes[i / 8] = static_cast<char>(bytes[i / 8] | 1 << i % 8);
        return bytes;
    };
    // Plain start 0, then one run of 128 pixels (127): 15 bits.
    const std::string data = pack("0"
                                  "1"
                                  "1110001"
                                  "111111");
    // 4096 (n = 12), 15, then 0 and 0: 31 bits.
    const char* table_bits = "1"
                             "11101001"
                             "000000000000"
                             "11101111"
                             "0"
                             "0";
    const std::string table = pack(table_bits);
    // Table offsets count bits: the 512-byte header ends at bit 4096, and the 32 bits of tile data
    // put the table at 4128.
    std::string header = "Quantrel Size 64,4 Tiled 32,4 Tiles 2,1 Density 100 Table 4128,";
    // The length is the number of table bits without the padding, 31 here.
    header += std::to_string(std::strlen(table_bits)) + " \r\n\x1A";
    // The data must start exactly at byte 512, as the offset 4096 in the table says.
    header.resize(512, '\0');
    write_file(path("partial.tlc"), header + data + table);
    // Tiles are named column first, so 1,0 is the right-hand one.
    expect_failure({"verify", path("partial.tlc")}, "tile 1,0 was never written");

    // The same file decodes, the unwritten tile blank.
    Run_Result decoded = tlc({"decode", path("partial.tlc"), path("back.pbm")});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // Four rows of 64 pixels make 32 bytes, all zero because the written tile is blank too.
    EXPECT_EQ(read_file(path("back.pbm")), std::string("P4\n64 4\n") + std::string(32, '\0'));
}

// ---------------------------------------------------------------------------

struct Help_Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;  // all of standard output, or a part of it when whole is false
    bool whole;
};

// Top-level help is checked by a single line from it, so adding a command does not break these
// cases. Help for one command must match completely.
const Help_Case help_cases[] = {
    {"TopLevelHelp", {"--help"}, "  tlc decode FILE OUT.pbm [--miniview]\n", false},
    {"ShortTopLevelHelp", {"-h"}, "  tlc verify FILE\n", false},
    {"HelpWithoutACommand", {"help"}, "  tlc fit FILE OUT.pbm --max N\n", false},
    {"HelpForACommand", {"help", "decode"}, "usage: tlc decode FILE OUT.pbm [--miniview]\n", true},
    {"CommandHelp", {"decode", "--help"}, "usage: tlc decode FILE OUT.pbm [--miniview]\n", true},
    {"CommandHelpAfterArguments",
     {"fit", "in.tlc", "--max", "9", "--help"},
     "usage: tlc fit FILE OUT.pbm --max N\n",
     true},
    {"Version", {"--version"}, std::string("tlc ") + TREVALON_VERSION + "\n", true},
};

class TlcHelp : public TlcToolTest, public ::testing::WithParamInterface<Help_Case> { };

TEST_P(TlcHelp, PrintsOnStandardOutputAndSucceeds)
{
    Run_Result result = tlc(GetParam().arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The full comparison also fails on extra output, which the search in the other branch would
    // let pass.
    if (GetParam().whole)
        EXPECT_EQ(result.out, GetParam().out);
    else
        EXPECT_NE(result.out.find(GetParam().out), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Requests, TlcHelp, ::testing::ValuesIn(help_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlcToolTest, HelpForAnUnknownCommandAndHelpAfterDashesAreUsageErrors)
{
    Run_Result unknown = tlc({"help", "frobnicate"});
    // Asking for help on an unknown command is an error, so nothing may go to standard output and
    // the status is 2.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.rfind("tlc: unknown command \"frobnicate\"", 0), 0u) << unknown.err;
    // After "--" it is a file name.
    expect_failure({"decode", "--", "--help"}, "wrong number of arguments");
}

struct Bad_Input_Case {
    const char* name;
    std::vector<std::string> arguments;  // "@name" is a file in the test folder
    const char* message;
};

// Outputs are named x.tlc or x.pbm wherever the case does not aim at an input, since the test
// looks for those two names afterwards.
const Bad_Input_Case bad_inputs[] = {
    {"NoCommand", {}, "usage"},
    {"UnknownCommand", {"frobnicate"}, "unknown command"},
    {"MissingArgument", {"info"}, "wrong number of arguments"},
    {"UnknownOption", {"decode", "@good.tlc", "@x.pbm", "--fast"}, "unknown option"},
    {"MissingFile", {"info", "@nothing.tlc"}, "nothing.tlc"},
    {"TextFile", {"info", "@text.tlc"}, "is not a valid TLC file"},
    {"PbmAsTlc", {"decode", "@good.pbm", "@x.pbm"}, "is not a valid TLC file"},
    {"TruncatedTlc", {"decode", "@truncated.tlc", "@x.pbm"}, "is not a valid TLC file"},
    {"HeaderOnly", {"verify", "@header_only.tlc"}, "is not a valid TLC file"},
    {"NoMiniview", {"decode", "@good.tlc", "@x.pbm", "--miniview"}, "has no miniview"},
    {"AsciiPbm", {"encode", "@ascii.pbm", "@x.tlc"}, "not a binary PBM (P4)"},
    {"NotPbm", {"encode", "@text.tlc", "@x.tlc"}, "not a PBM file"},
    {"TruncatedPbm", {"encode", "@truncated.pbm", "@x.tlc"}, "truncated"},
    {"HugePbm", {"encode", "@huge.pbm", "@x.tlc"}, "too large"},
    {"EmptyPbm", {"encode", "@empty.pbm", "@x.tlc"}, "empty image"},
    {"BadMiniviewPbm", {"encode", "@good.pbm", "@x.tlc", "--miniview", "@ascii.pbm"}, "not a binary PBM"},
    {"CompactOutOfRange", {"encode", "@good.pbm", "@x.tlc", "--compact", "4"}, "--compact"},
    {"ZeroTile", {"encode", "@good.pbm", "@x.tlc", "--tile", "0"}, "--tile"},
    {"BadOrigin", {"encode", "@good.pbm", "@x.tlc", "--origin", "5"}, "--origin"},
    {"NegativeDensity", {"encode", "@good.pbm", "@x.tlc", "--density", "-3"}, "--density"},
    {"UnwritableOutput", {"encode", "@good.pbm", "/nonexistent-folder/x.tlc"}, "x.tlc"},
    {"DecodeOverItsInput", {"decode", "@good.tlc", "@good.tlc"}, "would overwrite its input"},
    {"EncodeOverItsInput", {"encode", "@good.pbm", "@good.pbm"}, "would overwrite its input"},
    {"EncodeOverTheMiniview",
     {"encode", "@good.pbm", "@mini.pbm", "--miniview", "@mini.pbm"},
     "would overwrite its input"},
};

class TlcBadInput : public TlcToolTest, public ::testing::WithParamInterface<Bad_Input_Case> { };

// Builds the full set of good and broken files for each case, then runs the one request and checks
// that it left no output and changed no input.
TEST_P(TlcBadInput, FailsWithOneClearMessage)
{
    write_file(path("good.pbm"), pbm(drawing(80, 60, 7)));
    ASSERT_EQ(tlc({"encode", path("good.pbm"), path("good.tlc"), "--tile", "32"}).status, 0);
    const std::string good = read_file(path("good.tlc"));
    // Cuts the end off a valid file while its header stays intact, so the header alone cannot
    // reveal the damage.
    write_file(path("truncated.tlc"), good.substr(0, good.size() - 12));
    // Keeps the 512-byte header and drops all the tile data and the table it refers to.
    write_file(path("header_only.tlc"), good.substr(0, 512));
    write_file(path("text.tlc"), "just some words\n");
    write_file(path("ascii.pbm"), "P1\n2 2\n0 1\n1 0\n");
    const std::string good_pbm = read_file(path("good.pbm"));
    // The raster is 60 rows of 10 bytes, so losing 30 bytes leaves it three rows short.
    write_file(path("truncated.pbm"), good_pbm.substr(0, good_pbm.size() - 30));
    // The header promises about 2 * 10^12 bytes and no raster follows. The expected message is
    // about the size, so the size must be judged before the raster is read.
    write_file(path("huge.pbm"), "P4\n4000000 4000000\n");
    write_file(path("empty.pbm"), "P4\n0 10\n");
    write_file(path("mini.pbm"), pbm(drawing(8, 6, 8)));
    const std::string mini = read_file(path("mini.pbm"));

    std::vector<std::string> arguments;
    // Only names marked with "@" are placed in the test folder; options, numbers and the absolute
    // path go through as they stand.
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument[0] == '@' ? path(argument.substr(1)).string() : argument);
    expect_failure(arguments, GetParam().message);
    EXPECT_FALSE(fs::exists(path("x.tlc"))) << "a failed encode leaves no output";
    EXPECT_FALSE(fs::exists(path("x.pbm"))) << "a failed decode leaves no output";
    // This matters most for the requests whose output is one of their inputs: a refusal that came
    // after opening the output would already have emptied the file.
    EXPECT_TRUE(read_file(path("good.tlc")) == good && read_file(path("good.pbm")) == good_pbm &&
                read_file(path("mini.pbm")) == mini)
        << "an input was changed";
}

INSTANTIATE_TEST_SUITE_P(Inputs, TlcBadInput, ::testing::ValuesIn(bad_inputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

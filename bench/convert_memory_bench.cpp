// Peak memory of the converters against the page's height: raster2tlc on
// every input layout and tlc2rast to every output format, each a measured
// process run on the same drawing at 10 000, 38 000 and 120 000 lines. The
// goal is a flat line: the tallest page within 10 % of the shortest. The
// bilevel drawing is a CAD sheet repeated down the page; the colour one a
// scan-like picture computed line by line. Inputs are made once into the
// cache folder (the tallest colour page is a few hundred megabytes). A
// JPEG strip holds at most 65 535 lines: the one-strip JPEG page's tallest
// height is 65 000.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"

namespace {

namespace fs = std::filesystem;

const std::string raster2tlc_program = RASTER2TLC_PROGRAM;
const std::string tlc2rast_program = TLC2RAST_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;
const std::string cache = BENCH_CACHE_DIR;

// Row::mb, the loop in measure and the column titles in print all count on exactly three heights,
// shortest first.
constexpr int heights[] = {10000, 38000, 120000};
constexpr int jpeg_most_lines = 65000;
constexpr int bilevel_width = 14400;  // 36 inches at 400 dpi
constexpr int colour_width = 3000;

// The numeric values go into the cached file names through input_path. Reordering these, or
// inserting one before the end, would make files from an earlier run pass for another layout.
enum class Layout { g4_one_strip, g4_strips, g4_tiles, jpeg_one_strip, jpeg_strips, lzw_rgb_one_strip };

struct Layout_Entry {
    Layout layout;
    const char* name;
};
constexpr Layout_Entry layouts[] = {
    {Layout::g4_one_strip, "G4, one strip"},
    {Layout::g4_strips, "G4, strips of 512"},
    {Layout::g4_tiles, "G4, tiles of 512"},
    {Layout::jpeg_one_strip, "colour JPEG, one strip"},
    {Layout::jpeg_strips, "colour JPEG, strips of 16"},
    {Layout::lzw_rgb_one_strip, "RGB LZW, one strip"},
};

bool colour(Layout l)
{
    return l == Layout::jpeg_one_strip || l == Layout::jpeg_strips || l == Layout::lzw_rgb_one_strip;
}

// One line of the colour picture: an off-white sheet with grain, dark
// strokes across and down, and a grey wash band.
void colour_line(int y, std::vector<std::uint8_t>& rgb)
{
    // The grain starts from y alone, so a line has the same pixels in every layout and at every
    // page height, and no earlier line is needed to compute it.
    std::uint32_t grain = 2166136261u ^ static_cast<std::uint32_t>(y) * 16777619u;
    for (int x = 0; x < colour_width; ++x) {
        grain = grain * 1664525u + 1013904223u;
        // The top four bits add 0 to 15, so the paper lies between 235 and 250. The unsigned
        // multiplication above may wrap, which is well defined.
        int v = 235 + static_cast<int>(grain >> 28);
        if (y % 700 < 6 || x % 450 < 5 || (x + y) % 1900 < 4)
            v = 30;
        else if ((y / 3000) % 2 == 1 && x > colour_width / 2)
            v -= 90;
        std::uint8_t* p = rgb.data() + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(std::max(0, v - 8));
        p[2] = static_cast<std::uint8_t>(std::max(0, v - 20));
    }
}

// Writes one page line by line or tile by tile, so the picture is never held whole. False means
// that the file could not be opened or a write failed; the loops stop at the first failed write,
// and the file is closed either way.
bool write_input(Layout l, int height, const bench::Sheet& band, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    const bool rgb = colour(l);
    const int width = rgb ? colour_width : bilevel_width;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, rgb ? 300.0 : 400.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, rgb ? 300.0 : 400.0);
    const std::uint32_t one_strip = static_cast<std::uint32_t>(height);
    if (rgb) {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        if (l == Layout::lzw_rgb_one_strip) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        } else {
            // As scanners write it: YCbCr, subsampled, the encoder fed RGB.
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            // The quality and colour mode tags belong to the JPEG codec, so libtiff accepts them
            // only after the compression has been set.
            TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 75);
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        // Rows per strip equal to the height makes the page a single strip. 16 lines are one row
        // of JPEG blocks at libtiff's default subsampling, 8 lines times 2; shorter strips must
        // keep to multiples of that.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, l == Layout::jpeg_strips ? 16u : one_strip);
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(colour_width));
        bool ok = true;
        for (int y = 0; y < height && ok; ++y) {
            colour_line(y, line);
            ok = TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
        }
        TIFFClose(tiff);
        return ok;
    }
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    bool ok = true;
    if (l != Layout::g4_tiles) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, l == Layout::g4_strips ? 512u : one_strip);
        std::vector<std::uint8_t> line(band.stride);
        for (int y = 0; y < height && ok; ++y) {
            std::copy_n(band.line(y % band.height), band.stride, line.data());
            ok = TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
        }
    } else {
        constexpr int side = 512;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(side));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(side));
        std::vector<std::uint8_t> tile(side * side / 8);
        for (int y = 0; y < height && ok; y += side)
            for (int x = 0; x < bilevel_width && ok; x += side) {
                // Edge tiles are only partly covered, and zero is white here, so clearing leaves
                // their remainder blank. At 10000 lines the last row of tiles starts at 9728 and
                // has 272 lines of picture.
                std::fill(tile.begin(), tile.end(), 0);
                for (int r = 0; r < side && y + r < height; ++r) {
                    const std::uint8_t* from = band.line((y + r) % band.height) + x / 8;
                    // The last column starts at x = 14336, byte 1792; with a stride of 1800 only 8
                    // of the tile's 64 bytes per line are copied, so the read stays within the
                    // band's line.
                    const std::size_t bytes = std::min<std::size_t>(side / 8, band.stride - x / 8);
                    std::copy_n(from, bytes, tile.data() + static_cast<std::size_t>(r) * side / 8);
                }
                ok = TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0,
                                   0) >= 0;
            }
    }
    TIFFClose(tiff);
    return ok;
}

// The page heights of a layout's runs.
int height_for(Layout l, int height)
{
    return l == Layout::jpeg_one_strip ? std::min(height, jpeg_most_lines) : height;
}

std::string input_path(Layout l, int height)
{
    // The cap is applied here too, so callers may pass the uncapped height: 120000 for the
    // one-strip JPEG gives memory_3_65000.tif.
    height = height_for(l, height);
    return cache + "/memory_" + std::to_string(static_cast<int>(l)) + "_" + std::to_string(height) + ".tif";
}

// Every input, made in a child: a started program's peak memory includes
// that of the process that started it, so this one must stay small.
bool make_inputs()
{
    fs::create_directories(cache);
    return bench::in_child([] {
        TIFFSetWarningHandler(nullptr);
        // One band serves all bilevel inputs. At 12000 lines it is taller than the shortest page,
        // which therefore shows no repeat.
        const bench::Sheet band = bench::make_cad_sheet(bilevel_width, 12000, 7);
        for (const Layout_Entry& e : layouts)
            for (int height : heights) {
                // The height written must be the capped one that input_path put in the name.
                // Inputs finished before a failure stay in the cache and are kept by the next run.
                if (!bench::make_once(input_path(e.layout, height), [&](const std::string& partial) {
                        return write_input(e.layout, height_for(e.layout, height), band, partial);
                    }))
                    return false;
            }
        return true;
    });
}

struct Row {
    std::string name;
    double mb[3] = {0, 0, 0};
    bool ok = true;
};

void print(const std::vector<Row>& rows)
{
    std::printf("%-48s | %9s %9s %9s | %s\n", "run (peak resident MB)", "10 000", "38 000", "120 000",
                "120k / 10k (goal <= 1.10)");
    for (const Row& r : rows) {
        // One failed run out of three voids the row, since its figures and their ratio would mean
        // nothing.
        if (!r.ok) {
            std::printf("%-48s | failed\n", r.name.c_str());
            continue;
        }
        // The ratio sets the tallest page against the shortest: 30 MB and 33 MB give 1.10, just
        // within the goal.
        std::printf("%-48s | %9.1f %9.1f %9.1f | %.2f\n", r.name.c_str(), r.mb[0], r.mb[1], r.mb[2], r.mb[2] / r.mb[0]);
    }
}

}  // namespace

int main()
{
    if (!make_inputs()) {
        std::fprintf(stderr, "cannot write the inputs into %s\n", cache.c_str());
        return 1;
    }
    std::vector<Row> rows;
    // args is called right before each run, so it may also prepare files for that run, as the
    // tlc2rast one does. After a failure the remaining heights are still run.
    const auto measure = [&](const std::string& name, const std::function<std::vector<std::string>(int)>& args) {
        Row row{name};
        for (int i = 0; i < 3; ++i) {
            const bench::Run run = bench::run_measured(run_child_program, args(heights[i]));
            row.ok = row.ok && run.ok;
            row.mb[i] = run.peak_rss_mb;
        }
        rows.push_back(row);
    };
    const auto tlc_of = [](int height) { return cache + "/memory_" + std::to_string(height) + ".tlc"; };
    for (const Layout_Entry& e : layouts)
        measure(std::string("raster2tlc ") + e.name +
                    (e.layout == Layout::jpeg_one_strip ? " (65 000 for 120 000)" : ""),
                [&](int height) {
                    // The tiled G4 import keeps one TLC per height, and the tlc2rast runs below
                    // read those files, so this loop must come first. The other layouts overwrite
                    // a single output.
                    const std::string out = e.layout == Layout::g4_tiles ? tlc_of(height) : cache + "/memory_out.tlc";
                    return std::vector<std::string>{raster2tlc_program,          "-M", "512", "-o", out,
                                                    input_path(e.layout, height)};
                });
    const char* codes[] = {"G4", "GT", "TU", "PN", "PB", "PD"};
    for (const char* code : codes)
        measure(std::string("tlc2rast ") + code, [&](int height) {
            const std::string parameters = cache + "/memory_Tlc2Rast.Dat";
            // The temporary stream closes at the end of this statement, so the parameters are
            // fully written before the program starts. The same file is rewritten for each run.
            std::ofstream(parameters, std::ios::binary)
                << "-E " << cache << "/TlcPr.Err -Q " << cache << "/TlcPr.Out " << code << " -o " << cache
                << "/memory_out.out " << tlc_of(height) << "\r\n";
            return std::vector<std::string>{tlc2rast_program, "-@", parameters};
        });
    // Only the shared outputs are removed; the inputs and the TLC files named by height stay in
    // the cache.
    fs::remove(cache + "/memory_out.tlc");
    fs::remove(cache + "/memory_out.out");
    print(rows);
    // A program that does next to nothing shows how much of each figure comes from the way of
    // starting it.
    std::printf("peak memory of /bin/true started the same way: %.1f MB\n",
                bench::run_measured(run_child_program, {"/bin/true"}).peak_rss_mb);
    return 0;
}

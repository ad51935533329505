// tlc thumbnail FILE OUT.png --size N: a grey PNG of at most N x N pixels
// for the desktop's file managers (the freedesktop thumbnailer runs it). The
// drawing is read reduced, as the viewer's screen fit reads it, at up to four
// times the thumbnail's side; blocks of that view are then averaged to grey,
// so that thin lines stay visible and the picture is not just ink.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/convert/png_file.h"
#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/shrink_view.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

namespace {

// How many view pixels across a thumbnail pixel at most averages: enough
// grey levels for lines, while the reduced read stays small.
constexpr std::int64_t oversampling = 4;
// Larger than any thumbnail size a desktop asks for (1024 is the largest).
constexpr std::int64_t max_thumbnail_side = 8192;

// Averages blocks of factor x factor view pixels into one grey pixel and
// writes the rows to a PNG as they are complete: memory holds one row of
// counts, whatever the view's size.
class Grey_Thumbnail : public View_Output {
public:
    Grey_Thumbnail(const char* path, std::int64_t side) : path_(path), side_(side) { }
    ~Grey_Thumbnail() override = default;
    Grey_Thumbnail(const Grey_Thumbnail&) = delete;
    Grey_Thumbnail& operator=(const Grey_Thumbnail&) = delete;

    void start(std::int32_t width, std::int32_t height) override
    {
        view_width_ = width;
        view_height_ = height;
        factor_ = std::max<std::int64_t>(1, (std::max(width, height) + side_ - 1) / side_);
        const std::int64_t across = (width + factor_ - 1) / factor_;
        const std::int64_t down = (height + factor_ - 1) / factor_;
        ink_.assign(static_cast<std::size_t>(across), 0);
        grey_.assign(static_cast<std::size_t>(across), 0);

        const bool begun = out_.begin(path_, static_cast<std::int32_t>(across), static_cast<std::int32_t>(down), 8, 0);
        if (out_.created())
            remove_on_failure(path_);
        if (!begun)
            fail("%s", out_.message().c_str());
    }

    void write_rows(const std::uint8_t* rows, std::int32_t count) override
    {
        const std::size_t row_bytes = static_cast<std::size_t>((view_width_ + 7) / 8);
        for (std::int32_t r = 0; r < count; ++r) {
            const std::uint8_t* row = rows + static_cast<std::size_t>(r) * row_bytes;
            for (std::size_t byte = 0; byte < row_bytes; ++byte) {
                std::uint8_t bits = row[byte];
                // Blank bytes are most of a drawing.
                while (bits) {
                    const int bit = __builtin_clz(static_cast<unsigned>(bits)) - 24;
                    bits = static_cast<std::uint8_t>(bits & ~(0x80u >> bit));
                    const std::int64_t x = static_cast<std::int64_t>(byte) * 8 + bit;
                    ++ink_[static_cast<std::size_t>(x / factor_)];
                }
            }
            ++rows_in_block_;
            ++rows_seen_;
            if (rows_in_block_ == factor_ || rows_seen_ == view_height_)
                emit_row();
        }
    }

    void finish() override
    {
        if (!out_.end())
            fail("%s", out_.message().c_str());
        remove_on_failure(nullptr);
    }

private:
    // Coverage is shown through a square root: a one-pixel line in a block of
    // sixteen pixels comes out mid grey rather than nearly white.
    void emit_row()
    {
        for (std::size_t i = 0; i < ink_.size(); ++i) {
            const std::int64_t first = static_cast<std::int64_t>(i) * factor_;
            const std::int64_t columns = std::min(factor_, view_width_ - first);
            const double area = static_cast<double>(columns * rows_in_block_);
            const double darkness = std::sqrt(static_cast<double>(ink_[i]) / area);
            grey_[i] = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - darkness)));
        }
        if (!out_.put_row(grey_.data()))
            fail("%s", out_.message().c_str());
        std::fill(ink_.begin(), ink_.end(), 0);
        rows_in_block_ = 0;
    }

    const char* path_;
    std::int64_t side_;
    std::int64_t view_width_ = 0;
    std::int64_t view_height_ = 0;
    std::int64_t factor_ = 1;
    std::int64_t rows_in_block_ = 0;
    std::int64_t rows_seen_ = 0;
    std::vector<std::uint32_t> ink_;  // ink pixels per thumbnail column in the current block
    std::vector<std::uint8_t> grey_;
    convert::Png_File out_;
};

bool has_pixels(const engine::Tlc_Store& image)
{
    return image.width > 0 && image.height > 0 && image.tile_width > 0 && image.tile_height > 0;
}

// The miniview, when the file has a sound one at least as large as the
// thumbnail: reading it costs a few tiles instead of every tile of the image.
engine::Tlc_Store& source_image(engine::Tlc_File& input, std::int64_t side)
{
    if (input.has_miniview() && input.open_miniview() == engine::Tlc_Open_Status::ok) {
        const engine::Tlc_Store& mini = input.miniview();
        if (has_pixels(mini) && std::max(mini.width, mini.height) >= side)
            return input.miniview();
    }
    return input.image();
}

}  // namespace

int thumbnail_command(int argc, char** argv)
{
    Command_Line line("thumbnail", argc, argv, {{"size", true}}, 2, 2);
    if (!line.has("size"))
        fail("thumbnail: --size N is required");
    const std::int64_t side = parse_integer(line.value("size"), 1, max_thumbnail_side, "--size");
    refuse_same_file(line.positional(0), line.positional(1));
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    if (!has_pixels(input.image()))
        fail("\"%s\" has no pixels to show", line.positional(0));
    engine::Tlc_Store& image = source_image(input, side);
    const std::int32_t per_tile = screen_fit_per_tile(image, static_cast<std::int32_t>(side * oversampling));
    Grey_Thumbnail out(line.positional(1), side);
    write_shrunk_view(image, per_tile, 0, nullptr, out);
    return 0;
}

}  // namespace tlc

// The display object the views use until the shared display library takes
// its place: one TLC file bound to one window through the engine's tile
// pool, tile window and reduced store, with the centre and anchor maths.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "viewer/app/views/view_display.h"
#include "viewer/engine/bitmap.h"
#include "viewer/engine/orientation.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_window.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_scaled_store.h"

namespace corvina {

namespace {

// Opening and validating are asked questions: a file that is missing or
// unreadable is an answer for the caller, not the end of the program.
void quiet_handler(const char*, int) {}

// C++ division truncates towards zero, so a remainder with differing signs needs one more step
// down: -7 / 2 gives -3, corrected here to -4. The divisor must not be zero, and the quotient must
// fit 32 bits.
std::int32_t floor_div(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return static_cast<std::int32_t>(q);
}

// Rounds up by flooring the negated value: for 7 / 2, floor_div(-7, 2) is -4, which gives 4.
std::int32_t ceil_div(std::int64_t n, std::int64_t d) { return -floor_div(-n, d); }

// A fresh "@@v" file in the viewer's temporary folder: $TMP, else $TMPDIR,
// else /tmp, else the current folder.
std::string make_temp_path()
{
    std::vector<std::string> folders;
    for (const char* variable : {"TMP", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        // A variable that is set but empty counts as unset; otherwise the pattern would point at
        // the root folder.
        if (folder && *folder)
            folders.emplace_back(folder);
    }
    folders.emplace_back("/tmp");
    folders.emplace_back(".");
    for (const std::string& folder : folders) {
        std::string pattern = folder + "/@@vXXXXXX";
        // mkstemp overwrites the six X characters in place, so it needs a writable buffer with its
        // own terminator.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0)
            continue;
        // Only the name is wanted. The empty file stays on disk to reserve it until close()
        // removes it.
        close(fd);
        return name.data();
    }
    // An empty path means no folder accepted a file; set_per_tile_size() then falls back to 1:1.
    return {};
}

// The current source's size and tile grid after flips and swap, so in window axes. The origin is
// the offset of the picture's first pixel from the corner of the tile grid.
struct Geometry {
    std::int32_t origin_x = 0, origin_y = 0, width = 1, height = 1;
    std::int32_t across = 1, down = 1, tile_width = 512, tile_height = 512;
};

// Works in three spaces: unturned image pixels (cx_, cy_), turned pixels of the current source
// (sx_, sy_) and window pixels (ax_, ay_). The source pixel at the centre is drawn at the anchor,
// so the picture's left edge lies at ax_ - sx_. Scale is a_ over the image's tile width: 128 over
// 512 is quarter size. Zooming or turning keeps the image centre and derives the source centre
// from it again.
class Engine_Display final : public View_Display {
public:
    explicit Engine_Display(const std::string& path) : path_(path) { open(); }
    ~Engine_Display() override { close(); }

    bool has_image() const override { return image_ != nullptr; }
    std::string problem() const override { return problem_; }

    // Flips within the image, then swaps axes, then scales about the centre and shifts to the
    // anchor. Left and top round up, right and bottom round down, so the result stays inside the
    // exact rectangle. Unturned at quarter scale with cx_ 100 and ax_ 50, image columns 103 to 113
    // give 50 + ceil(0.75) = 51 and 50 + floor(3.25) = 53.
    Display_Rect image_to_window(Display_Rect r) const override
    {
        if (!image_)
            return {};
        std::int64_t x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        std::int64_t cx = cx_, cy = cy_;
        if (flags().flip_x) {
            x = image_->width - w - x;
            cx = image_->width - cx;
        }
        if (flags().flip_y) {
            y = image_->height - h - y;
            cy = image_->height - cy;
        }
        if (flags().swap) {
            std::swap(x, y);
            std::swap(w, h);
            std::swap(cx, cy);
        }
        return {ax_ + ceil_div((x - cx) * a_, T()), ay_ + ceil_div((y - cy) * b_, U()),
                ax_ + floor_div((x + w - cx) * a_, T()), ay_ + floor_div((y + h - cy) * b_, U())};
    }

    // Undoes the turn in the opposite order, swap before flips, and mirrors within the window,
    // whose sides are swapped too. Rounding goes outwards here, so the image rectangle covers
    // every window pixel asked about.
    Display_Rect window_to_image(Display_Rect r) const override
    {
        if (!image_)
            return {};
        std::int64_t x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        std::int64_t ww = window_width_, wh = window_height_, ax = ax_, ay = ay_;
        if (flags().swap) {
            std::swap(x, y);
            std::swap(w, h);
            std::swap(ww, wh);
            std::swap(ax, ay);
        }
        if (flags().flip_x) {
            x = ww - w - x;
            ax = ww - ax;
        }
        if (flags().flip_y) {
            y = wh - h - y;
            ay = wh - ay;
        }
        return {cx_ + floor_div((x - ax) * T(), a_), cy_ + floor_div((y - ay) * U(), b_),
                cx_ + ceil_div((x + w - ax) * T(), a_), cy_ + ceil_div((y + h - ay) * U(), b_)};
    }

    Display_Rect visible_area(bool clip) const override
    {
        Display_Rect r = window_to_image({0, 0, window_width_, window_height_});
        // Without an image the zero rectangle passes through, and the image_ test keeps the
        // clipping off a null pointer.
        if (clip && image_) {
            r.left = std::max(r.left, image_->origin_x);
            r.top = std::max(r.top, image_->origin_y);
            r.right = std::min(r.right, image_->origin_x + image_->width);
            r.bottom = std::min(r.bottom, image_->origin_y + image_->height);
        }
        return r;
    }

    // Finds the largest equal per-tile size at which the whole rectangle fits the window. For an
    // 800 x 600 window and a 1600 x 2400 area, 800 * 512 / 1600 is 256 and 600 * 512 / 2400 is
    // 128, so 128 is used.
    void set_visible_area(Display_Rect r) override
    {
        if (!image_)
            return;
        std::int64_t w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
        std::int64_t W = window_width_, H = window_height_, ax = ax_, ay = ay_;
        // The rectangle is in unturned image axes, so the window and anchor are brought into the
        // same axes.
        if (flags().swap) {
            std::swap(W, H);
            std::swap(ax, ay);
        }
        std::int64_t k = std::max<std::int64_t>(1, std::min(W * T() / w, H * U() / h));
        // The image centre becomes the pixel that belongs under the anchor when the rectangle
        // starts at the window's edge: anchor 400 at size 128 lies 1600 image pixels in. It is set
        // before the zoom, which derives the source centre from it.
        cx_ = static_cast<std::int32_t>(r.left + (flags().flip_x ? W - ax : ax) * T() / k);
        cy_ = static_cast<std::int32_t>(r.top + (flags().flip_y ? H - ay : ay) * U() / k);
        set_per_tile_size(static_cast<std::int32_t>(k), static_cast<std::int32_t>(k));
    }

    // The picture's size at the current scale and orientation, unlike image_size(), which is
    // unturned and at full scale.
    Display_Size extent() const override { return {geometry_.width, geometry_.height}; }
    Display_Size image_size() const override
    {
        return image_ ? Display_Size{image_->width, image_->height} : Display_Size{};
    }
    Display_Size oriented_image_size() const override
    {
        Display_Size s = image_size();
        if (flags().swap)
            std::swap(s.width, s.height);
        return s;
    }

    void zoom_to_window_rect(Display_Rect r) override
    {
        if (!image_)
            return;
        std::int64_t w = r.right - r.left, h = r.bottom - r.top;
        // Scales the current size by window over rectangle: at 512, an 800 pixel window and a 200
        // pixel wide rectangle give 800 * 512 / 199 = 2058. The divisor is kept at 1 or more, and
        // the smaller axis wins so that both fit. The upper limit is 64 times full size.
        std::int64_t kx = std::int64_t{window_width_} * a_ / (w > 1 ? w - 1 : 1);
        std::int64_t ky = std::int64_t{window_height_} * b_ / (h > 1 ? h - 1 : 1);
        std::int64_t k = std::clamp<std::int64_t>(std::min(kx, ky), 1, std::int64_t{T()} * 64);
        // Moves the point at the anchor's relative place in the rectangle under the anchor. With
        // window width 800, anchor 400 and a rectangle from 200 to 400, the shift is 200 + 100 -
        // 400 = -100. This must come before the zoom, because the shift is in pixels of the
        // present scale.
        pan(static_cast<std::int32_t>(r.left + w * ax_ / window_width_ - ax_),
            static_cast<std::int32_t>(r.top + h * ay_ / window_height_ - ay_));
        set_per_tile_size(static_cast<std::int32_t>(k), static_cast<std::int32_t>(k));
    }

    void set_centre(std::int32_t sx, std::int32_t sy) override
    {
        sx_ = sx;
        sy_ = sy;
        // Clamping comes first so that the image centre is derived from a pixel inside the
        // picture. With no image, the default 1 x 1 geometry brings both values to 0.
        clamp_centre();
        if (!image_)
            return;
        // Goes back from turned source pixels to image pixels: scale, then swap, then flips, the
        // opposite order to apply_orientation(). At 128 per 512 pixel tile, source column 300
        // becomes 1200.
        std::int64_t cx = std::int64_t{geometry_.tile_width} * sx_ / a_;
        std::int64_t cy = std::int64_t{geometry_.tile_height} * sy_ / b_;
        if (flags().swap)
            std::swap(cx, cy);
        if (flags().flip_y)
            cy = image_->height - cy;
        if (flags().flip_x)
            cx = image_->width - cx;
        cx_ = static_cast<std::int32_t>(cx);
        cy_ = static_cast<std::int32_t>(cy);
    }

    // Positive steps move the centre right and down, so the picture slides left and up. The sum is
    // taken in 64 bits and limited before narrowing, so a large step cannot wrap round;
    // set_centre() applies the picture's own limits.
    void pan(std::int32_t dx, std::int32_t dy) override
    {
        set_centre(static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{sx_} + dx, 0, INT32_MAX)),
                   static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{sy_} + dy, 0, INT32_MAX)));
    }

    Display_Point centre() const override { return {sx_, sy_}; }

    // The centre is left alone, so moving the anchor shifts the picture in the window by the same
    // amount.
    void set_anchor(std::int32_t ax, std::int32_t ay) override
    {
        ax_ = std::clamp(ax, 0, std::max(0, window_width_ - 1));
        ay_ = std::clamp(ay, 0, std::max(0, window_height_ - 1));
    }

    // Sizes are source pixels per image tile. Sources that already exist are tried first: the
    // miniview, the full image, then the present reduced store; a new reduced store is built last.
    void set_per_tile_size(std::int32_t a, std::int32_t b) override
    {
        if (!image_)
            return;
        a = std::max(1, a);
        b = std::max(1, b);
        if (has_miniview_ && a == mini_a_) {
            miniview();
            return;
        }
        if (a == image_->tile_width && b == image_->tile_height) {
            one_to_one();
            return;
        }
        // The reduced store in use already has this scale. Keeping it saves its finished tiles,
        // and only the centre needs deriving again.
        if (source_ == scaled_.get() && scaled_ && a == scaled_->piece_width) {
            apply_orientation();
            return;
        }
        // The index was built over window_, which may still point at the reduced store, so it goes
        // before the store does.
        index_.reset();
        discard_scaled();
        if (temp_path_.empty())
            temp_path_ = make_temp_path();
        auto scaled = std::make_unique<engine::Tlc_Scaled_Store>(image_, a, b);
        // The new store stays in a local until setup and the temporary file both succeed, so
        // scaled_ never holds a half-ready one.
        if (scaled->set_up() != 0 || temp_path_.empty() || scaled->open_temp(temp_path_.c_str()) != 0) {
            // No reduced image can be had: stay at 1:1 rather than show nothing.
            one_to_one();
            return;
        }
        scaled_ = std::move(scaled);
        use_source(scaled_.get(), a, b);
        // The idle pass starts again at the first tile of the new store.
        idle_cursor_ = 0;
        apply_orientation();
    }

    void set_window(Display_Rect r) override
    {
        std::int32_t old_width = window_width_, old_height = window_height_;
        window_width_ = std::max(1, r.right - r.left);
        window_height_ = std::max(1, r.bottom - r.top);
        // Keeps the anchor at the same fraction of the window: 200 of 800 becomes 100 of 400. Both
        // sides are at least 1, which later divisions by the window size rely on.
        ax_ = static_cast<std::int32_t>(std::int64_t{window_width_} * ax_ / std::max(1, old_width));
        ay_ = static_cast<std::int32_t>(std::int64_t{window_height_} * ay_ / std::max(1, old_height));
    }

    void one_to_one() override
    {
        if (!image_)
            return;
        index_.reset();
        discard_scaled();
        use_source(image_, image_->tile_width, image_->tile_height);
        apply_orientation();
    }

    void miniview() override
    {
        if (!image_)
            return;
        if (has_miniview_) {
            index_.reset();
            discard_scaled();
            use_source(&file_.miniview(), mini_a_, mini_b_);
            apply_orientation();
            // Making the centre equal to the anchor puts the picture's top left corner at the
            // window's corner. A picture too small to reach the anchor is limited by the clamp and
            // starts further in.
            set_centre(ax_, ay_);
            return;
        }
        // Switching to full size first makes geometry_ hold the full turned size that the fit
        // below divides by.
        one_to_one();
        std::int64_t p = geometry_.tile_width, q = geometry_.tile_height;
        if (window_width_ < geometry_.width)
            p = std::int64_t{window_width_} * geometry_.tile_width / geometry_.width;
        if (window_height_ < geometry_.height)
            q = std::int64_t{window_height_} * geometry_.tile_height / geometry_.height;
        // The tighter axis decides, and neither exceeds full size, so a small picture is not
        // enlarged. A window of 800 x 600 over 3200 x 3000 gives 128 and 102, so 102 is used.
        auto k = static_cast<std::int32_t>(std::max<std::int64_t>(1, std::min(p, q)));
        // This cannot come back into miniview(), since set_per_tile_size() calls it only when the
        // file has a miniview.
        if (k != geometry_.tile_width)
            set_per_tile_size(k, k);
        set_centre(ax_, ay_);
    }

    void turn(std::int32_t operation) override
    {
        // Other operation codes are ignored, which also keeps them from indexing the table.
        if (!image_ || (operation != engine::orientation_turn_clockwise && operation != engine::orientation_mirror_vertical))
            return;
        set_orientation(engine::orientation_table[orientation_][operation]);
    }

    std::int32_t orientation() const override { return orientation_; }

    double inches_per_pixel() const override
    {
        // 0.0 stands for no image or no usable ratio; only the horizontal ratio is read.
        if (!image_ || image_->x_ratio.denominator == 0)
            return 0.0;
        return static_cast<double>(image_->x_ratio.numerator) / image_->x_ratio.denominator;
    }

    std::int64_t file_size() const override
    {
        std::error_code error;
        // The overload with an error code does not throw. The size is read from disk by path, so
        // it is available even when the image was refused; -1 reports failure.
        auto size = std::filesystem::file_size(path_, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    }

    // Asks for at most one tile of the reduced store per call, so the caller can return to its
    // events in between. True means a tile was asked for, false that none was left.
    bool idle_step() override
    {
        engine::pool_recover();
        if (!scaled_ || source_ != scaled_.get())
            return false;
        const std::int64_t total = std::int64_t{scaled_->tiles_across} * scaled_->tiles_down;
        while (idle_cursor_ < total) {
            auto column = static_cast<std::int32_t>(idle_cursor_ % scaled_->tiles_across);
            auto row = static_cast<std::int32_t>(idle_cursor_ / scaled_->tiles_across);
            // Advancing before the tile is asked for means one that yields nothing is not tried
            // again and the pass still ends.
            ++idle_cursor_;
            // A tile whose location has a length is already in the store.
            if (scaled_->location(column, row).length != 0)
                continue;
            const engine::Orientation_Flags f = flags();
            // The cursor counts in the store's unturned order, while window_ takes turned tile
            // numbers. With 4 tiles across and a horizontal flip, column 1 is asked for as column
            // 2.
            if (f.flip_x)
                column = scaled_->tiles_across - 1 - column;
            if (f.flip_y)
                row = scaled_->tiles_down - 1 - row;
            if (f.swap)
                std::swap(column, row);
            engine::Open_Window open(window_, column, row, column, row);
            engine::Window_Tile tile;
            while (open.next(&tile))
                if (tile.entry)
                    engine::pool_release(tile.entry);
            return true;
        }
        return false;
    }

    bool has_idle_work() const override
    {
        // May be true when the remaining tiles are all stored; the next idle_step() then runs the
        // cursor to the end and returns false.
        return scaled_ && source_ == scaled_.get() &&
               idle_cursor_ < std::int64_t{scaled_->tiles_across} * scaled_->tiles_down;
    }

    void paint(QImage& target, Display_Rect r) override
    {
        if (!image_ || target.format() != QImage::Format_Mono)
            return;
        // The picture in window pixels, cut to the painted rectangle and the target.
        const std::int64_t left = std::int64_t{ax_} - sx_, top = std::int64_t{ay_} - sy_;
        const std::int64_t pl = std::max<std::int64_t>({left, r.left, 0});
        const std::int64_t pt = std::max<std::int64_t>({top, r.top, 0});
        const std::int64_t pr = std::min<std::int64_t>({left + geometry_.width, r.right, target.width()});
        const std::int64_t pb = std::min<std::int64_t>({top + geometry_.height, r.bottom, target.height()});
        if (pl >= pr || pt >= pb)
            return;
        const Geometry& g = geometry_;
        // Tile numbers count from the grid corner, hence the added origin: with origin 100, the
        // pixel 1000 into the picture is in tile 1100 / 512 = 2.
        auto first_column = static_cast<std::int32_t>((g.origin_x + (pl - left)) / g.tile_width);
        // The right edge is exclusive, so the last pixel is one before it. With origin 100 and 924
        // pixels, 1023 / 512 is tile 1, where the edge itself would give tile 2.
        auto last_column = static_cast<std::int32_t>(std::min<std::int64_t>((g.origin_x + (pr - 1 - left)) / g.tile_width, g.across - 1));
        auto first_row = static_cast<std::int32_t>((g.origin_y + (pt - top)) / g.tile_height);
        auto last_row = static_cast<std::int32_t>(std::min<std::int64_t>((g.origin_y + (pb - 1 - top)) / g.tile_height, g.down - 1));
        engine::pool_recover();
        engine::Open_Window open(window_, first_column, first_row, last_column, last_row);
        engine::Window_Tile tile;
        const std::ptrdiff_t stride = target.bytesPerLine();
        const std::ptrdiff_t tile_stride = source_->line_bytes;
        while (open.next(&tile)) {
            // A tile without an entry leaves its part of the target as it was.
            if (!tile.entry)
                continue;
            // The tile's corner in the target, often outside the painted area: left -1000, column
            // 2 and origin 100 give -1000 + 1024 - 100 = -76.
            const std::int64_t x0 = left + std::int64_t{tile.column} * g.tile_width - g.origin_x;
            const std::int64_t y0 = top + std::int64_t{tile.row} * g.tile_height - g.origin_y;
            const std::int64_t x1 = std::max(x0, pl), y1 = std::max(y0, pt);
            const std::int64_t x2 = std::min(x0 + g.tile_width, pr), y2 = std::min(y0 + g.tile_height, pb);
            if (x1 < x2 && y1 < y2) {
                const std::int64_t tx = x1 - x0, ty = y1 - y0;
                // Each position is split into a 32-bit word and a bit within it: x 70 is word 2,
                // so byte 8, and bit 6. QImage keeps its scan lines on 32-bit boundaries, so whole
                // words fit the line.
                engine::copy_bit_rect({target.bits() + y1 * stride + x1 / 32 * 4, static_cast<int>(x1 % 32), stride},
                                      {tile.entry->buffer + ty * tile_stride + tx / 32 * 4, static_cast<int>(tx % 32), tile_stride},
                                      {static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)});
            }
            // Outside the overlap test, so an entry is released even when none of its pixels were
            // copied.
            engine::pool_release(tile.entry);
        }
    }

private:
    engine::Orientation_Flags flags() const { return engine::orientation_flags(orientation_); }
    // The fallback keeps this usable as a divisor when there is no image.
    std::int32_t T() const { return image_ ? image_->tile_width : 512; }
    std::int32_t U() const { return image_ ? image_->tile_height : 512; }

    void open()
    {
        switch (file_.open(path_.c_str(), quiet_handler)) {
        case engine::Tlc_Open_Status::ok:
            break;
        case engine::Tlc_Open_Status::not_tlc:
            problem_ = file_.problem() ? file_.problem() : "not a TLC file";
            return;
        default:
            problem_ = "cannot be opened";
            return;
        }
        engine::Tlc_Store& image = file_.image();
        // Tiles are turned as 512 x 512 bit squares; other sizes cannot be shown turned.
        if (image.tile_width != engine::rotation_tile_side || image.tile_height != engine::rotation_tile_side ||
            image.width < 1 || image.height < 1) {
            problem_ = "tiles other than 512 x 512 pixels";
            file_.close();
            return;
        }
        pool_ = engine::Pool_Attachment(image.tile_width, image.tile_height);
        image.set_tile_geometry();
        // Set only after the checks, so a non-null image_ guarantees 512 x 512 tiles and at least
        // one pixel. The other methods rely on this test alone.
        image_ = &image;
        ax_ = window_width_ / 2;
        ay_ = window_height_ / 2;
        if (file_.has_miniview() && file_.open_miniview() == engine::Tlc_Open_Status::ok) {
            engine::Tlc_Store& mini = file_.miniview();
            mini.set_tile_geometry();
            // The pool was attached with the image's tile size and serves the miniview too, so the
            // sizes must agree.
            if (mini.tile_width == image.tile_width && mini.tile_height == image.tile_height && mini.width > 0 &&
                mini.height > 0) {
                has_miniview_ = true;
                // Miniview pixels per image tile, rounded up: an image 5000 wide has 10 tiles
                // across, and a miniview 157 wide gives ceil(15.7) = 16.
                mini_a_ = ceil_div(mini.width, ceil_div(image.width, image.tile_width));
                mini_b_ = ceil_div(mini.height, ceil_div(image.height, image.tile_height));
            }
        }
        if (has_miniview_)
            use_source(&file_.miniview(), mini_a_, mini_b_);
        else
            use_source(image_, image.tile_width, image.tile_height);
        // geometry_ still has its 1 x 1 default, so this clamps the source centre to 0, 0. The
        // next call fills in the real geometry.
        set_centre(ax_, ay_);
        set_orientation(0);
    }

    void close()
    {
        // Users go before what they use: the index, the reduced store, the pool attachment, then
        // the file that owns the image.
        index_.reset();
        discard_scaled();
        pool_.detach();
        file_.close();
        image_ = nullptr;
        if (!temp_path_.empty())
            std::remove(temp_path_.c_str());
    }

    void discard_scaled()
    {
        if (!scaled_)
            return;
        // window_ keeps its old store pointer, so a caller that goes on displaying must call
        // use_source() next.
        if (source_ == scaled_.get())
            source_ = nullptr;
        (void)scaled_->close_temp();
        scaled_.reset();
    }

    void use_source(engine::Tlc_Store* source, std::int32_t a, std::int32_t b)
    {
        source_ = source;
        a_ = a;
        b_ = b;
        // The window needs its store and orientation before the index is built from it. geometry_
        // still describes the previous source until apply_orientation() runs.
        window_.store = source;
        engine::set_orientation(&window_, orientation_);
        index_ = engine::Tile_Index(window_);
    }

    void set_orientation(std::int32_t code)
    {
        orientation_ = code;
        // The window and geometry_ must turn together, because paint() takes tile numbers from one
        // and tiles from the other.
        engine::set_orientation(&window_, code);
        apply_orientation();
    }

    // The source geometry and centre from the unoriented source and the image centre.
    void apply_orientation()
    {
        if (!source_)
            return;
        Geometry g{source_->origin_x, source_->origin_y, source_->width, source_->height,
                   source_->tiles_across, source_->tiles_down, source_->tile_width, source_->tile_height};
        // Scales the image centre to the source: 1200 at 128 per 512 is 300.
        std::int64_t sx = std::int64_t{cx_} * a_ / T(), sy = std::int64_t{cy_} * b_ / U();
        const engine::Orientation_Flags f = flags();
        if (f.flip_y) {
            // Unused space at the end of the grid becomes the offset at its start: 3 rows of 512
            // with height 1400 and origin 0 give 136.
            g.origin_y = g.tile_height * g.down - g.height - g.origin_y;
            sy = g.height - sy - 1;
        }
        if (f.flip_x) {
            g.origin_x = g.tile_width * g.across - g.width - g.origin_x;
            sx = g.width - sx - 1;
        }
        // Swapping comes last because the flips above use the unturned axes.
        if (f.swap) {
            std::swap(g.width, g.height);
            std::swap(g.across, g.down);
            std::swap(g.tile_width, g.tile_height);
            std::swap(g.origin_x, g.origin_y);
            std::swap(sx, sy);
        }
        geometry_ = g;
        sx_ = static_cast<std::int32_t>(std::max<std::int64_t>(0, sx));
        sy_ = static_cast<std::int32_t>(std::max<std::int64_t>(0, sy));
        clamp_centre();
    }

    void clamp_centre()
    {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        sx_ = std::clamp(sx_, 0, std::max(0, geometry_.width - 1));
        sy_ = std::clamp(sy_, 0, std::max(0, geometry_.height - 1));
    }

    std::string path_;
    std::string problem_;
    engine::Pool_Attachment pool_;
    engine::Tlc_File file_;
    // Points into file_ and is not owned.
    engine::Tlc_Store* image_ = nullptr;
    std::unique_ptr<engine::Tlc_Scaled_Store> scaled_;
    // The store being shown: the image, the miniview or scaled_. It owns nothing.
    engine::Tlc_Store* source_ = nullptr;
    engine::Tile_Window window_;
    engine::Tile_Index index_;
    std::string temp_path_;
    Geometry geometry_;
    std::int32_t orientation_ = 0;
    std::int32_t a_ = 512, b_ = 512;
    std::int32_t window_width_ = 1, window_height_ = 1;
    std::int32_t cx_ = 0, cy_ = 0, sx_ = 0, sy_ = 0, ax_ = 0, ay_ = 0;
    bool has_miniview_ = false;
    std::int32_t mini_a_ = 0, mini_b_ = 0;
    // Row-by-row tile number in the unturned reduced store.
    std::int64_t idle_cursor_ = 0;
};

}  // namespace

std::unique_ptr<View_Display> make_view_display(const std::string& path)
{
    // A refused file still gives an object; has_image() is false and problem() says why.
    return std::make_unique<Engine_Display>(path);
}

}  // namespace corvina

// The display object's geometry: opening, sources and zoom, orientation,
// centre and anchor, and the mapping between window and image.
#include "viewer/app/display/image_display.h"

#include <algorithm>
#include <cstdint>

#include "viewer/app/display/display_maths.h"
#include "viewer/app/display/temp_files.h"
#include "viewer/engine/orientation.h"

namespace corvina::display {

// Maps between window and image, and chooses which tile store is shown: the main image, the stored
// miniview or a scaled store computed from the main image. The centre is held twice: image_centre_
// in unoriented image pixels, and source_centre_ in turned pixels of the current source, which is
// shown at window point anchor_. A zoom or turn keeps image_centre_, and apply_orientation derives
// source_centre_ from it; a pan goes the other way through set_centre. A change of source runs
// set_aside_scaled, make_current and apply_orientation in that order. The scaled store last left
// is kept, so going back to that zoom is cheap.
Image_Display::Image_Display() = default;

// Closing here also removes the temp files, which the members' own destructors are not relied on
// to do.
Image_Display::~Image_Display()
{
    close();
}

// --- sources ---------------------------------------------------------------

void Image_Display::copy_geometry()
{
    const engine::Tile_Store& s = *source_;
    geometry_ = Source_Geometry{s.origin_x,     s.origin_y,   s.width,      s.height,
                                s.tiles_across, s.tiles_down, s.tile_width, s.tile_height};
}

// Leaves geometry_ unoriented, so apply_orientation has to follow before anything is mapped or
// painted. The store is borrowed: the document or scaled_ owns it.
void Image_Display::make_current(engine::Tile_Store* source, Source_Kind kind, Size per_tile)
{
    // The index is built over window_tiles_, so the old one goes before the store under it changes
    // and the new one comes after.
    index_.reset();
    source_ = source;
    kind_ = kind;
    per_tile_ = per_tile;
    window_tiles_.store = source;
    copy_geometry();
    index_ = engine::Tile_Index(window_tiles_);
}

void Image_Display::drop_kept()
{
    if (!kept_)
        return;
    // The temp file is only a cache of tiles that can be computed again.
    static_cast<void>(kept_->close_temp());
    kept_.reset();
    kept_is_ahead_ = false;
}

// Moves the current scaled store to kept_, with its temp file slot and idle position. If that
// store was the current source, source_ is null on return, and the caller must make another source
// current.
void Image_Display::set_aside_scaled()
{
    if (!scaled_)
        return;
    if (source_ == scaled_.get()) {
        index_.reset();
        source_ = nullptr;
        window_tiles_.store = nullptr;
    }
    // Only one store is kept, so the earlier one gives way to the one being left.
    drop_kept();
    // drop_kept returns early when nothing was kept and then leaves this flag alone, so it is
    // cleared here too.
    kept_is_ahead_ = false;
    kept_ = std::move(scaled_);
    kept_slot_ = scaled_slot_;
    kept_idle_next_ = idle_next_;
    idle_next_ = 0;
}

// Empty when no scaled store is current or when it works without a file. The static string gives
// the returned reference something lasting to refer to.
const std::string& Image_Display::temp_path() const
{
    static const std::string none;
    return scaled_ && scaled_->temp_path ? temp_names_[scaled_slot_] : none;
}

// A slot's name stays listed after its store is gone, since the file is reused until close removes
// it.
std::vector<std::string> Image_Display::temp_paths() const
{
    std::vector<std::string> made;
    for (const std::string& name : temp_names_)
        if (!name.empty())
            made.push_back(name);
    return made;
}

// --- the lower layer's operations ------------------------------------------

Rect Image_Display::window_to_image(const Rect& window) const
{
    if (!main_)
        return {};
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    // Window pixels to source pixels: source pixel sx is shown at ax.
    std::int64_t x0 = std::int64_t{source_centre_.x} + window.x - anchor_.x;
    // Ends lie one past the last pixel, so an empty rectangle stays empty here.
    std::int64_t x1 = x0 + window.width;
    std::int64_t y0 = std::int64_t{source_centre_.y} + window.y - anchor_.y;
    std::int64_t y1 = y0 + window.height;
    const Interval_Pair unoriented = unorient(f, {x0, x1}, {y0, y1}, unoriented_source_size());
    // Source pixels to image pixels: everything the rectangle touches.
    const std::int64_t T = main_->tile_width, U = main_->tile_height;
    // Rounds outward. With 512-pixel tiles drawn 128 wide, source pixels 10 to 11 give image
    // pixels 40 to 44; drawn 1024 wide, 3 to 4 gives 1 to 2. Left of the picture, floor_divide
    // turns -512 / 1024 into -1, where plain division would give 0 and pull the edge inside.
    const std::int64_t left = floor_divide(unoriented.x.first * T, per_tile_.width);
    const std::int64_t right = ceiling_divide(unoriented.x.last * T, per_tile_.width);
    const std::int64_t top = floor_divide(unoriented.y.first * U, per_tile_.height);
    const std::int64_t bottom = ceiling_divide(unoriented.y.last * U, per_tile_.height);
    return clamp_rect(left, top, right, bottom);
}

// Rounds inward, opposite to window_to_image, so a round trip through both need not return the
// same rectangle.
Rect Image_Display::image_to_window(const Rect& image) const
{
    if (!main_)
        return {};
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    const std::int64_t T = main_->tile_width, U = main_->tile_height;
    // Image pixels to unoriented source pixels wholly inside the rectangle.
    const Interval ux{ceiling_divide(std::int64_t{image.x} * per_tile_.width, T),
                      floor_divide((std::int64_t{image.x} + image.width) * per_tile_.width, T)};
    const Interval uy{ceiling_divide(std::int64_t{image.y} * per_tile_.height, U),
                      floor_divide((std::int64_t{image.y} + image.height) * per_tile_.height, U)};
    const Interval_Pair s = orient(f, ux, uy, unoriented_source_size());
    const std::int64_t left = s.x.first - source_centre_.x + anchor_.x;
    const std::int64_t right = s.x.last - source_centre_.x + anchor_.x;
    const std::int64_t top = s.y.first - source_centre_.y + anchor_.y;
    const std::int64_t bottom = s.y.last - source_centre_.y + anchor_.y;
    // Inward rounding can cross the edges of a small rectangle: at 128 of 512, image pixels 1 to 3
    // become first 1, last 0. Raising the far edge to the near one makes that an empty rectangle.
    return clamp_rect(left, top, std::max(left, right), std::max(top, bottom));
}

// The size at 1:1, whatever the current zoom, with the sides exchanged when the orientation swaps
// the axes.
Size Image_Display::oriented_image_size() const
{
    if (!main_)
        return {};
    const bool swap = flags_of(window_tiles_.orientation).swap;
    return swap ? Size{main_->height, main_->width} : Size{main_->width, main_->height};
}

// Without clip the result can reach past the image, even to negative coordinates.
Rect Image_Display::visible_area(bool clip) const
{
    Rect area = window_to_image(Rect{0, 0, window_.width, window_.height});
    if (!clip || !main_)
        return area;
    // Image coordinates run from 0 to the size, whatever the origin of the
    // image inside its tile grid.
    const std::int32_t left = std::clamp(area.x, 0, main_->width);
    const std::int32_t top = std::clamp(area.y, 0, main_->height);
    // The sums fit 32 bits because clamp_rect bounded the edges. Using left as the lower limit
    // gives width 0, not a negative one, when the window shows none of the image.
    const std::int32_t right = std::clamp(area.x + area.width, left, main_->width);
    const std::int32_t bottom = std::clamp(area.y + area.height, top, main_->height);
    return Rect{left, top, right - left, bottom - top};
}

// Works out the zoom and centre without changing the display. It reads main_ unchecked, so a file
// must be open.
Image_Display::Area_Zoom Image_Display::zoom_for_area(const Rect& image) const
{
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    std::int64_t W = window_.width, H = window_.height, ax = anchor_.x, ay = anchor_.y;
    // The rectangle is in unoriented image pixels, so window and anchor are brought to those axes
    // rather than the rectangle to the window's.
    if (f.swap) {
        std::swap(W, H);
        std::swap(ax, ay);
    }
    const std::int64_t T = main_->tile_width, U = main_->tile_height;
    // An empty rectangle counts as one pixel, which keeps the divisions below defined.
    const std::int64_t w = std::max(image.width, 1), h = std::max(image.height, 1);
    // The smaller of the two fits wins, so the whole rectangle is visible. A 1000 x 800 window
    // over a 2000 x 1000 rectangle with 512-pixel tiles gives 256 across and 409 down, hence 256.
    const std::int64_t k =
        clamp_per_tile(std::min(std::max<std::int64_t>(W * T / w, 1), std::max<std::int64_t>(H * U / h, 1)), T);
    // The rectangle's top-left corner comes to the window's top-left corner.
    const std::int64_t cx = image.x + (f.flip_x ? W - ax : ax) * T / k;
    // T / k and U / k turn window pixels into image pixels. Along a flipped axis the image runs
    // backward, so the distance to the anchor is measured from the opposite window edge.
    const std::int64_t cy = image.y + (f.flip_y ? H - ay : ay) * U / k;
    return Area_Zoom{
        static_cast<std::int32_t>(k),
        Point{clamp_to(cx, 0, std::max(main_->width - 1, 0)), clamp_to(cy, 0, std::max(main_->height - 1, 0))},
        Size{static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)}};
}

void Image_Display::set_visible_area(const Rect& image)
{
    if (!main_)
        return;
    const Area_Zoom zoom = zoom_for_area(image);
    // Set before the zoom, because set_per_tile_size derives source_centre_ from it.
    image_centre_ = zoom.centre;
    set_per_tile_size(zoom.per_tile, zoom.per_tile);
}

// How much of the window is covered, at the present zoom, by what a 1:1 window would show. At 128
// of 512 a window 1000 wide gives 250; at 1:1 or enlarged it is the full window.
Size Image_Display::one_to_one_footprint() const
{
    if (!main_)
        return {};
    const std::int64_t T = main_->tile_width, U = main_->tile_height;
    const std::int64_t a = per_tile_.width, b = per_tile_.height;
    const std::int64_t width = a < T ? ceiling_divide(a * window_.width, T) : window_.width;
    const std::int64_t height = b < U ? ceiling_divide(b * window_.height, U) : window_.height;
    return Size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

void Image_Display::zoom_to_window_rect(const Rect& window)
{
    if (!main_)
        return;
    // The divisor is one less than the width and at least 1, so a one-pixel or empty rectangle
    // does not divide by zero; clamp_per_tile limits the large result below.
    const std::int64_t kw = std::int64_t{window_.width} * per_tile_.width / (window.width > 1 ? window.width - 1 : 1);
    const std::int64_t kh =
        std::int64_t{window_.height} * per_tile_.height / (window.height > 1 ? window.height - 1 : 1);
    const std::int64_t k = std::min(kw, kh);
    // Brings to the anchor the point lying at the same fraction of the rectangle as the anchor
    // does of the window. With anchor 500 in a window of 1000, a rectangle at 200, 300 wide, has
    // that point at 350, so the pan is -150. It comes before the zoom because it stores
    // image_centre_ using the old per_tile_, and the zoom then holds that centre.
    pan(static_cast<std::int32_t>(window.x + std::int64_t{window.width} * anchor_.x / window_.width - anchor_.x),
        static_cast<std::int32_t>(window.y + std::int64_t{window.height} * anchor_.y / window_.height - anchor_.y));
    const std::int32_t side = static_cast<std::int32_t>(clamp_per_tile(k, main_->tile_width));
    set_per_tile_size(side, side);
}

void Image_Display::miniview()
{
    if (!main_)
        return;
    if (miniview_) {
        set_aside_scaled();
        make_current(miniview_, Source_Kind::miniview, miniview_tile_);
        apply_orientation();
        // Top-left corner at the window's top-left corner.
        set_centre(anchor_.x, anchor_.y);
        return;
    }
    // No miniview: fit the whole image, never enlarging it.
    one_to_one();
    // Read after one_to_one, so geometry_ is that of the main image, turned the same way as this
    // size.
    const Size whole = oriented_image_size();
    const std::int64_t T = geometry_.tile_width, U = geometry_.tile_height;
    std::int64_t p = T, q = U;
    if (window_.width < whole.width)
        p = std::int64_t{window_.width} * T / whole.width;
    if (window_.height < whole.height)
        q = std::int64_t{window_.height} * U / whole.height;
    // A 1000 x 800 window over a 4000 x 2000 image with 512-pixel tiles gives p = 128 and q = 204,
    // so 128 is used.
    const std::int64_t k = std::max<std::int64_t>(std::min(p, q), 1);
    if (k != T)
        set_per_tile_size(static_cast<std::int32_t>(k), static_cast<std::int32_t>(k));
    set_centre(anchor_.x, anchor_.y);
}

// An empty geometry, as after close, gives centre 0.
void Image_Display::clamp_centre()
{
    source_centre_.x = clamp_to(source_centre_.x, 0, std::max(geometry_.width - 1, 0));
    source_centre_.y = clamp_to(source_centre_.y, 0, std::max(geometry_.height - 1, 0));
}

// apply_orientation has already exchanged the sides in geometry_ for a swapping orientation; this
// exchanges them back.
Size Image_Display::unoriented_source_size() const
{
    const bool swap = flags_of(window_tiles_.orientation).swap;
    return swap ? Size{geometry_.height, geometry_.width} : Size{geometry_.width, geometry_.height};
}

// Starts from a fresh copy of the store's geometry, so repeated calls do not flip or swap twice.
// image_centre_ is only read, which keeps the same image point at the anchor through turns and
// zooms.
void Image_Display::apply_orientation()
{
    if (!source_ || !main_)
        return;
    copy_geometry();
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    Source_Geometry& g = geometry_;
    // The source pixel holding the image centre, unoriented.
    std::int64_t sx = std::int64_t{image_centre_.x} * per_tile_.width / main_->tile_width;
    std::int64_t sy = std::int64_t{image_centre_.y} * per_tile_.height / main_->tile_height;
    if (f.flip_y) {
        // After a flip, the padding at the far end of the tile grid becomes the origin. Three
        // 512-pixel tiles holding 1200 pixels from origin 100 leave 236 at the other end.
        g.origin_y = g.tile_height * g.tiles_down - g.height - g.origin_y;
        sy = g.height - sy - 1;
    }
    if (f.flip_x) {
        g.origin_x = g.tile_width * g.tiles_across - g.width - g.origin_x;
        sx = g.width - sx - 1;
    }
    // The swap comes last because the flips above are worked out along the unoriented axes;
    // unorient undoes the steps in reverse.
    if (f.swap) {
        std::swap(g.width, g.height);
        std::swap(g.tiles_across, g.tiles_down);
        std::swap(g.tile_width, g.tile_height);
        std::swap(g.origin_x, g.origin_y);
        std::swap(sx, sy);
    }
    // This clamp only makes the values fit 32 bits; clamp_centre then keeps them inside the
    // picture.
    source_centre_ = Point{clamp_to(sx, 0, INT32_MAX), clamp_to(sy, 0, INT32_MAX)};
    clamp_centre();
}

// Takes turned source pixels and is the one place that carries a centre back into image_centre_,
// so a pan survives the next zoom or turn.
void Image_Display::set_centre(std::int32_t sx, std::int32_t sy)
{
    source_centre_ = Point{sx, sy};
    clamp_centre();
    // After close the sizes are zero and would be divided by below; only source_centre_ is set
    // then.
    if (!main_ || per_tile_.width <= 0 || per_tile_.height <= 0)
        return;
    // Back to the unoriented source pixel, then to the image pixel at the
    // middle of what that source pixel covers, so that deriving the source
    // centre again gives the same pixel at every zoom.
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    std::int64_t ux = source_centre_.x, uy = source_centre_.y;
    const Size unoriented = unoriented_source_size();
    if (f.swap)
        std::swap(ux, uy);
    if (f.flip_x)
        ux = unoriented.width - 1 - ux;
    if (f.flip_y)
        uy = unoriented.height - 1 - uy;
    // At 100 of 512, source pixel 1 gives image pixel 7, and 7 * 100 / 512 is 1 again. Its left
    // edge, image pixel 5, would have come back as 0.
    const std::int64_t cx = (2 * ux + 1) * main_->tile_width / (2 * std::int64_t{per_tile_.width});
    const std::int64_t cy = (2 * uy + 1) * main_->tile_height / (2 * std::int64_t{per_tile_.height});
    image_centre_ =
        Point{clamp_to(cx, 0, std::max(main_->width - 1, 0)), clamp_to(cy, 0, std::max(main_->height - 1, 0))};
}

// A positive dx moves the centre right, so the picture moves left in the window. The sum is made
// in 64 bits and cannot overflow; set_centre applies the upper limit.
void Image_Display::pan(std::int32_t dx, std::int32_t dy)
{
    const std::int64_t x = std::max<std::int64_t>(std::int64_t{source_centre_.x} + dx, 0);
    const std::int64_t y = std::max<std::int64_t>(std::int64_t{source_centre_.y} + dy, 0);
    set_centre(clamp_to(x, 0, INT32_MAX), clamp_to(y, 0, INT32_MAX));
}

// Leaves the centre alone, so moving the anchor shifts the picture in the window. std::clamp needs
// the window to be at least 1 x 1, which set_window ensures.
void Image_Display::set_anchor(std::int32_t ax, std::int32_t ay)
{
    anchor_ = Point{std::clamp(ax, 0, window_.width - 1), std::clamp(ay, 0, window_.height - 1)};
}

void Image_Display::one_to_one()
{
    if (!main_)
        return;
    set_aside_scaled();
    make_current(main_, Source_Kind::main_image, Size{main_->tile_width, main_->tile_height});
    apply_orientation();
}

// Picks the cheapest source for the zoom: the main image at 1:1, the miniview, the current scaled
// store, the kept one, and only then a new store. With a file open, each path ends in
// apply_orientation, so image_centre_ stays at the anchor.
void Image_Display::set_per_tile_size(std::int32_t a, std::int32_t b)
{
    if (!main_)
        return;
    // For 512-pixel tiles the range is 1 to 8192.
    a = static_cast<std::int32_t>(clamp_per_tile(a, main_->tile_width));
    b = static_cast<std::int32_t>(clamp_per_tile(b, main_->tile_height));
    if (a == main_->tile_width && b == main_->tile_height) {
        one_to_one();
        return;
    }
    if (miniview_ && a == miniview_tile_.width) {
        // The stored miniview serves this zoom; the centre stays where the
        // zoom put it.
        if (kind_ != Source_Kind::miniview) {
            set_aside_scaled();
            make_current(miniview_, Source_Kind::miniview, miniview_tile_);
        }
        apply_orientation();
        return;
    }
    // The store already has this size, so its computed tiles and its index stay, and only the
    // geometry and centre are derived again.
    if (kind_ == Source_Kind::scaled && scaled_ && a == scaled_->piece_width && b == scaled_->piece_height) {
        apply_orientation();
        return;
    }
    if (kept_ && a == kept_->piece_width && b == kept_->piece_height) {
        // Back to the zoom before: its tiles are all still there.
        std::unique_ptr<engine::Tlc_Scaled_Store> back = std::move(kept_);
        // Read before set_aside_scaled overwrites both members with those of the store being left.
        const int slot = kept_slot_;
        const std::int32_t next = kept_idle_next_;
        // The wanted store was moved out of kept_ first, or this call would drop it. The two
        // stores thus change places.
        set_aside_scaled();
        scaled_ = std::move(back);
        scaled_slot_ = slot;
        // Idle work resumes where it stopped at this zoom.
        idle_next_ = next;
        make_current(scaled_.get(), Source_Kind::scaled, Size{a, b});
        apply_orientation();
        return;
    }
    // Comes before the slot is chosen, as it decides which slot is taken. A store in slot 0
    // becomes the kept one and the new store gets slot 1; at the next new zoom slot 0 is free
    // again.
    set_aside_scaled();
    // The slot the kept image does not use; open_temp makes its file empty.
    const int slot = kept_ ? 1 - kept_slot_ : 0;
    std::unique_ptr<engine::Tlc_Scaled_Store> scaled = make_scaled(a, b, slot);
    // set_aside_scaled may have left source_ null, so some source has to be made current before
    // returning.
    if (!scaled) {
        // No memory for the work buffer, or a grid too large to describe:
        // stay at 1:1 rather than show nothing.
        one_to_one();
        return;
    }
    scaled_ = std::move(scaled);
    scaled_slot_ = slot;
    idle_next_ = 0;
    make_current(scaled_.get(), Source_Kind::scaled, Size{a, b});
    apply_orientation();
}

// Builds a store without touching the current source. The result is null only when set_up fails;
// trouble with the temp file is not a failure.
std::unique_ptr<engine::Tlc_Scaled_Store> Image_Display::make_scaled(std::int32_t a, std::int32_t b, int slot)
{
    auto scaled = std::make_unique<engine::Tlc_Scaled_Store>(main_, a, b);
    if (scaled->set_up() != 0)
        return nullptr;
    // Each slot's file name is made once and serves later stores in that slot until close.
    if (temp_names_[slot].empty())
        temp_names_[slot] = make_temp_file();
    // Without a temp file every tile is computed again at each paint, but
    // the picture is the same.
    const std::string& name = temp_names_[slot];
    // Falls back to no file when the named one cannot be opened. With no temp_path,
    // compute_scaled_tiles and next_missing_scaled_tile do nothing.
    if (scaled->open_temp(name.empty() ? nullptr : name.c_str()) != 0)
        static_cast<void>(scaled->open_temp(nullptr));
    return scaled;
}

void Image_Display::set_orientation(std::int32_t code)
{
    // Tiles that cannot be turned are shown upright.
    if (!can_turn())
        code = 0;
    // The code is stored first because apply_orientation reads its flags from window_tiles_.
    engine::set_orientation(&window_tiles_, code);
    apply_orientation();
}

void Image_Display::set_window(std::int32_t origin_x, std::int32_t origin_y, std::int32_t width, std::int32_t height)
{
    // At least one pixel each way: the next resize divides by this size, and set_anchor needs a
    // non-empty range.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Size old = window_;
    window_origin_ = Point{origin_x, origin_y};
    window_ = Size{width, height};
    // The anchor keeps its relative place: 500 of 1000 becomes 300 of 600. source_centre_ is
    // unchanged, so the same picture pixel stays there.
    anchor_ = Point{static_cast<std::int32_t>(std::int64_t{width} * anchor_.x / old.width),
                    static_cast<std::int32_t>(std::int64_t{height} * anchor_.y / old.height)};
    // Clamps against window_, which therefore has to hold the new size by now.
    set_anchor(anchor_.x, anchor_.y);
}

// Returns 0 when the picture is ready and 1 when there is no open document.
std::int32_t Image_Display::open()
{
    if (!document_ || !document_->is_open()) {
        drop_file();
        return 1;
    }
    // Borrowed from document_, like miniview_; drop_file clears these pointers together with the
    // document.
    main_ = document_->image();
    ref_ = document_->file_ref();
    pool_ = engine::Pool_Attachment(main_->tile_width, main_->tile_height);
    anchor_ = Point{window_.width / 2, window_.height / 2};
    miniview_ = document_->miniview();
    miniview_tile_ = Size{document_->miniview_piece_width(), document_->miniview_piece_height()};
    if (miniview_)
        make_current(miniview_, Source_Kind::miniview, miniview_tile_);
    else
        make_current(main_, Source_Kind::main_image, Size{main_->tile_width, main_->tile_height});
    image_centre_ = Point{0, 0};
    // Centre equal to anchor puts the picture's top-left corner at the window's, unless the
    // picture ends before the anchor. It also sets image_centre_, which set_orientation reads
    // next.
    set_centre(anchor_.x, anchor_.y);
    set_orientation(0);
    return 0;
}

void Image_Display::drop_file()
{
    document_.reset();
    main_ = nullptr;
    miniview_ = nullptr;
    ref_ = {};
}

const std::string& Image_Display::file_name() const
{
    static const std::string none;
    return document_ ? document_->path() : none;
}

// A null document is accepted: the old file is closed and 1 is returned. The pointer is taken by
// value, so close cannot free the document being opened, even if it is the one already shown.
std::int32_t Image_Display::open_document(std::shared_ptr<document::Tlc_Document> document)
{
    close();
    document_ = std::move(document);
    return open();
}

std::int32_t Image_Display::open_from_handle(engine::File_Handle file, std::int64_t base)
{
    auto document = std::make_shared<document::Tlc_Document>();
    // A failed open becomes a null document, so the previous file is closed in that case too.
    if (document->open_handle(file, base) != document::Open_Result::ok)
        document.reset();
    return open_document(std::move(document));
}

std::int32_t Image_Display::open_from_name(const char* path)
{
    auto document = std::make_shared<document::Tlc_Document>();
    // A null or empty path counts as a failed open.
    if (!path || !*path || document->open(path) != document::Open_Result::ok)
        document.reset();
    return open_document(std::move(document));
}

// Undoes open in dependency order: first what refers to the stores, then the stores, then their
// files, then the document whose image they were computed from. The window's size and origin stay
// for the next file.
void Image_Display::close()
{
    index_.reset();
    source_ = nullptr;
    window_tiles_.store = nullptr;
    kind_ = Source_Kind::none;
    pool_.detach();
    // Moves the current scaled store to kept_, dropping any earlier one, so that drop_kept
    // finishes both. Their files are closed before the loop below removes them.
    set_aside_scaled();
    drop_kept();
    for (std::string& name : temp_names_) {
        remove_temp_file(name);
        name.clear();
    }
    ahead_refused_ = 0;
    problem_.clear();
    drop_file();
    geometry_ = {};
    per_tile_ = {};
    miniview_tile_ = {};
    source_centre_ = {};
    image_centre_ = {};
}

}  // namespace corvina::display

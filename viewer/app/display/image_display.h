// The display object's lower layer: one document bound to one window. It keeps
// the window size, the zoom as a per-tile size, the orientation, the image
// point shown at the anchor, and paints any part of the window from tiles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewer/app/display/display_types.h"
#include "viewer/app/document/tlc_document.h"
#include "viewer/engine/file_list.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_window.h"
#include "viewer/engine/tlc_scaled_store.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/guarded_alloc.h"

namespace corvina::display {

// Which of the three sources the display draws from.
enum class Source_Kind : std::uint8_t {
    none,        // nothing open
    main_image,  // the file's image at 1:1
    miniview,    // the miniview stored in the file, at its own per-tile size
    scaled,      // the reduced (or enlarged) image, computed into a temp file
};

// The current source's geometry with the orientation applied: x and y values
// exchanged when the axes are swapped, origins mirrored by the flips.
struct Source_Geometry {
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tiles_across = 0;
    std::int32_t tiles_down = 0;
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
};

// Coordinates: image pixels are the main image's, unoriented; source pixels
// are the current source's after the orientation; window pixels are the
// view's client area. Painting shows source pixel centre() at window point
// anchor(). The virtual operations come in the order of the display's table
// of operations; the views hold and call a Screen_Display, which adds the
// edge-form wrappers.
//
// The display borrows its document's stores: several displays (image views,
// bird's-eye windows) show one document, which is opened once.
// The threads that compute the reduced tiles a paint needs: the machine's
// cores, at most max_work_threads (each holds a piece buffer and its
// microprocesses' stacks, so memory stays bounded whatever the machine).
inline constexpr unsigned max_work_threads = 8;
int work_threads();

class Image_Display {
public:
    Image_Display();
    // Closes: the display goes with its owner.
    virtual ~Image_Display();
    Image_Display(const Image_Display&) = delete;
    Image_Display& operator=(const Image_Display&) = delete;

    // The image rectangle holding every image pixel that touches the
    // window rectangle.
    virtual Rect window_to_image(const Rect& window) const;
    // The window rectangle covered by the image rectangle.
    virtual Rect image_to_window(const Rect& image) const;
    // The image's size, width and height exchanged when the axes are swapped.
    virtual Size oriented_image_size() const;
    // The whole window mapped to the image; with clip, cut to the image's
    // area from its origin.
    virtual Rect visible_area(bool clip) const;
    // Zooms (equal per-tile sides) so that the image rectangle fills the
    // window, its top-left corner at the window's top-left corner.
    virtual void set_visible_area(const Rect& image);
    // The window's size as it would be covered at 1:1, in source pixels.
    virtual Size one_to_one_footprint() const;
    // Zooms so that the window rectangle (a rubber-band frame) fills the
    // window.
    virtual void zoom_to_window_rect(const Rect& window);
    // Shows the stored miniview from its top-left corner, or fits the
    // whole image into the window when the file has none.
    virtual void miniview();
    // Computes one not yet computed tile of the scaled image; 1 when it
    // did, 0 when there was nothing left to do.
    virtual std::int32_t idle_step();
    // Keeps the source centre inside the source.
    virtual void clamp_centre();
    // Re-orients the source geometry and the source centre, then clamps.
    virtual void apply_orientation();
    // Paints that part of the window on the surface set for this paint:
    // the picture's tiles, gray outside it.
    virtual void paint(const Rect& window);
    // Draws the visible part of tile (column, row) of the current source
    // (view tile coordinates, bits already in the view's orientation).
    virtual void draw_tile(std::int32_t column, std::int32_t row, const std::uint8_t* bits,
                           const engine::Tile_Store& source);
    // Sets and clamps the source centre and derives the image centre.
    virtual void set_centre(std::int32_t sx, std::int32_t sy);
    // Moves the source centre; a step below 0 stops at 0.
    virtual void pan(std::int32_t dx, std::int32_t dy);
    // The window point where the centre is shown, kept inside the window.
    virtual void set_anchor(std::int32_t ax, std::int32_t ay);
    // The main image at 1:1 about the image centre.
    virtual void one_to_one();
    // Zooms to per-tile size (a, b): the miniview when it serves that
    // zoom, else the scaled image. Sizes below 1 are taken as 1.
    virtual void set_per_tile_size(std::int32_t a, std::int32_t b);
    // Shows the image in orientation code (0..7, taken modulo 8).
    virtual void set_orientation(std::int32_t code);
    // Stores the window's origin and size (each side at least 1); the
    // anchor scales with the size.
    virtual void set_window(std::int32_t origin_x, std::int32_t origin_y, std::int32_t width, std::int32_t height);
    // Shows the document bound by the calls below from its start (the
    // miniview, else the main image at 1:1); 0 on success, 1 with none.
    virtual std::int32_t open();
    // Opens a document on a file already open at a base offset (null: 1)
    // and shows it. The file is not closed by the display.
    virtual std::int32_t open_from_handle(engine::File_Handle file, std::int64_t base);
    // Opens a document of its own on path and shows it; 1 when the file
    // cannot be opened, is not a TLC file, or cannot be shown.
    virtual std::int32_t open_from_name(const char* path);
    // Shows a document opened elsewhere, which the display then borrows
    // (sharing its ownership); 1 when it is null or not open.
    std::int32_t open_document(std::shared_ptr<document::Tlc_Document> document);
    // Lets go of everything open acquired; the temp file is deleted.
    virtual void close();

    // Not in the table: what the views and tests ask besides.
    bool has_main_reader() const { return main_ != nullptr; }
    bool has_miniview() const { return miniview_ != nullptr; }
    Source_Kind source_kind() const { return kind_; }
    const Source_Geometry& source_geometry() const { return geometry_; }
    Size per_tile_size() const { return per_tile_; }
    Size miniview_per_tile_size() const { return miniview_tile_; }
    Point anchor() const { return anchor_; }
    Point source_centre() const { return source_centre_; }
    Point image_centre() const { return image_centre_; }
    Size window_size() const { return window_; }
    std::int32_t orientation_code() const { return window_tiles_.orientation; }
    // True while idle steps still have tiles to compute: the scaled image's,
    // then those of the zoom one step in.
    bool idle_work_left() const;
    // The temp file of the scaled image shown, "" when none is shown.
    const std::string& temp_path() const;
    // Every temp file the display has made and not yet deleted (at most two).
    std::vector<std::string> temp_paths() const;
    // The scaled image set aside by the last zoom change, kept for a return
    // to its zoom; null when none.
    const engine::Tlc_Scaled_Store* kept_scaled() const { return kept_.get(); }
    // The scaled image shown; null when another source is shown.
    const engine::Tlc_Scaled_Store* scaled_image() const
    {
        return kind_ == Source_Kind::scaled ? scaled_.get() : nullptr;
    }
    // The path of the document shown, "" when none (or a handed file).
    const std::string& file_name() const;
    // True when the tiles shown can be turned (see Tlc_Document::can_turn).
    bool can_turn() const { return document_ && document_->can_turn(); }
    // The document shown, null when closed.
    const std::shared_ptr<document::Tlc_Document>& document() const { return document_; }
    // The first problem the engine reported while this display painted or
    // worked in idle time (a tile that could not be read and shows blank);
    // "" when none. The view may tell the user once, then clear it.
    const std::string& problem() const { return problem_; }
    void clear_problem() { problem_.clear(); }
    // The main image's store and the file, for file information and printing.
    const engine::Tlc_Store* main_reader() const { return main_; }
    engine::File_Ref file_ref() const { return ref_; }

protected:
    // The device of the paint under way; null outside a paint.
    Paint_Surface* surface_ = nullptr;

private:
    // Lets go of the file and its readers (a failed open, and close).
    void drop_file();
    void copy_geometry();
    void make_current(engine::Tile_Store* source, Source_Kind kind, Size per_tile);
    // The scaled image shown stops being shown and is kept (the one kept
    // before is let go); a zoom back to it then costs no tile again.
    void set_aside_scaled();
    void drop_kept();
    std::unique_ptr<engine::Tlc_Scaled_Store> make_scaled(std::int32_t a, std::int32_t b, int slot);
    // The per-tile size and image centre at which the image rectangle fills
    // the window, and the window's size in unoriented directions.
    struct Area_Zoom {
        std::int32_t per_tile;
        Point centre;
        Size window;
    };
    Area_Zoom zoom_for_area(const Rect& image) const;
    // Idle work ahead of need: the tiles the view one zoom step in (In by 2)
    // would show, computed into the kept slot while nothing is kept there.
    // Finds the next such tile; false when none is left.
    struct Ahead_Plan {
        bool wanted = false;
        std::int32_t per_tile = 0;
        // File tiles of that zoom's reduced image under the view.
        std::int32_t first_column = 0, first_row = 0, last_column = -1, last_row = -1;
    };
    Ahead_Plan plan_ahead() const;
    bool next_ahead_tile(const Ahead_Plan& plan, std::int32_t* column, std::int32_t* row) const;
    std::int32_t ahead_step();
    // The current source's size before the orientation.
    Size unoriented_source_size() const;
    bool next_missing_scaled_tile(std::int32_t* column, std::int32_t* row) const;
    // Before a paint: the reduced tiles under view tiles first..last that are
    // not computed yet, computed together on the work threads.
    void compute_scaled_tiles(std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                              std::int32_t last_row);

    Point window_origin_{0, 0};
    Size window_{1, 1};
    engine::Tile_Window window_tiles_{};
    engine::Tile_Index index_;
    std::unique_ptr<engine::Tlc_Scaled_Store> scaled_;
    engine::Tile_Store* source_ = nullptr;
    Source_Kind kind_ = Source_Kind::none;
    Source_Geometry geometry_{};
    engine::Tlc_Store* main_ = nullptr;
    engine::Tlc_Store* miniview_ = nullptr;
    engine::File_Ref ref_{};
    Point image_centre_{0, 0};
    Point source_centre_{0, 0};
    Point anchor_{0, 0};
    Size miniview_tile_{0, 0};
    Size per_tile_{0, 0};

    // The document shown, whose stores main_ and miniview_ are.
    std::shared_ptr<document::Tlc_Document> document_;
    engine::Pool_Attachment pool_;
    // The scaled image set aside, and the slots of temp_names_ each uses.
    std::unique_ptr<engine::Tlc_Scaled_Store> kept_;
    int scaled_slot_ = 0;
    int kept_slot_ = 0;
    // Made once per display and slot, reused by later scaled images.
    std::array<std::string, 2> temp_names_;
    // Scanning position of the idle step: tiles before it are computed.
    std::int32_t idle_next_ = 0;
    std::int32_t kept_idle_next_ = 0;
    // The kept image was made by idle work ahead of need, not by the user.
    bool kept_is_ahead_ = false;
    std::string problem_;
    // A zoom whose tiles could not be stored ahead; not tried again.
    std::int32_t ahead_refused_ = 0;
};

}  // namespace corvina::display

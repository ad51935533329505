// The whole image as the viewer shows it at a per-tile size and in an
// orientation: reduced tiles come from the scaled store and reach the
// output through a tile window and the tile buffer pool, as on screen.
#pragma once

#include <cstdint>

#include "viewer/engine/tlc_store.h"

namespace tlc {

// Where a view's rows go, top to bottom: start() first with the view's
// size, then rows of (width + 7) / 8 bytes (a set bit is ink, the leftmost
// pixel the most significant bit), finish() once the last row is written.
class View_Output {
public:
    virtual ~View_Output() = default;
    virtual void start(std::int32_t width, std::int32_t height) = 0;
    virtual void write_rows(const std::uint8_t* rows, std::int32_t count) = 0;
    virtual void finish() = 0;
};

// Writes the view to out. keep_temp names the file that keeps the reduced
// image's TLC file; null removes it afterwards.
void write_shrunk_view(engine::Tlc_Store& image, std::int32_t per_tile, std::int32_t orientation, const char* keep_temp,
                       View_Output& out);
// The same, written to out_path as PBM (removed again when the run fails).
void write_shrunk_view(engine::Tlc_Store& image, std::int32_t per_tile, std::int32_t orientation, const char* keep_temp,
                       const char* out_path);

// The largest per-tile size at which the whole image fits max_side x
// max_side pixels, as the viewer's screen fit computes it (at least 1).
std::int32_t screen_fit_per_tile(const engine::Tlc_Store& image, std::int32_t max_side);

}  // namespace tlc

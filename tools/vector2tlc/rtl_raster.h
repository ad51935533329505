// Raster graphics inside HP-GL/2 plots: the RTL/PCL raster transfers that
// plotter drivers send between ESC % 0 A (or 1 A) and ESC % 0 B for images
// and hatching. Rows arrive unencoded, run-length, TIFF PackBits or
// delta-row encoded, in one plane or several (simple colour, or as the
// configure-image-data command sets them); each pixel becomes ink or not by
// the converters' rule (luminance below half of full scale), and the ink
// goes out as rectangles in device pixels, a run of equal rows in one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/vector2tlc/hpgl_reader.h"
#include "tools/vector2tlc/primitives.h"

namespace vector2tlc {

// Widest raster row taken, in pixels; wider rows are cut there.
inline constexpr std::int32_t max_raster_width = 65536;

class Rtl_Raster : public Pcl_Listener {
public:
    // Where ink goes: a rectangle [x0, x1) x [y0, y1) in device pixels.
    using Rectangle_Sink = std::function<void(double x0, double y0, double x1, double y1)>;
    // Where things are on the page, asked when needed: the pen (for
    // ESC % 1 A) and the top left corner of the plot's page (the origin of
    // PCL's cursor), both in device pixels.
    using Point_Source = std::function<Point()>;

    Rtl_Raster(int dpi, Rectangle_Sink out, Point_Source pen, Point_Source page_origin);

    void pcl_mode(bool entering, int value) override;
    void pcl_reset() override;
    std::uint64_t pcl_command(const Pcl_Command& command, Byte_Source& in) override;

    // Ends a raster picture left open (the input ended inside it).
    void finish() { end_raster(); }
    // Data the decoders could not follow (unknown compression, damaged
    // rows).
    std::uint64_t damaged() const { return damaged_; }

private:
    void start_raster(int mode);
    void end_raster();
    std::uint64_t transfer(std::uint64_t count, Byte_Source& in, bool last_plane);
    void decode_into(std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& data);
    void emit_row();
    void flush_runs();
    void move_down(std::int64_t rows);
    void configure(const std::vector<std::uint8_t>& bytes);
    bool pixel_is_ink(std::int32_t x) const;
    int planes() const;
    std::int32_t row_bytes() const;
    void cursor_from_pen() { cursor_ = pen_(), cursor_known_ = true; }
    Point cursor() const;

    int dpi_;
    Rectangle_Sink out_;
    Point_Source pen_, page_origin_;

    // PCL state.
    bool cursor_known_ = false;  // else the page's top left corner
    Point cursor_{};             // device pixels
    double units_per_inch_ = 300;
    double resolution_ = 300;  // raster pixels per inch
    std::int32_t source_width_ = 0, source_height_ = 0;
    double destination_width_ = 0, destination_height_ = 0;  // decipoints
    int compression_ = 0;
    // Pixel layout: colour space (0 RGB, 1 CMY), encoding (0 indexed by
    // plane, 1 indexed by pixel, 2 direct by plane, 3 direct by pixel),
    // bits per index and per primary.
    int colour_space_ = 0, encoding_ = 0, index_bits_ = 1, primary_bits_ = 8;
    // Palette entries as ink (true) or white, by index.
    std::vector<bool> palette_;
    std::array<double, 3> pending_colour_{};

    // One picture.
    bool active_ = false;
    double left_ = 0, top_ = 0;         // device pixels of its first row
    double scale_x_ = 1, scale_y_ = 1;  // device pixels per raster pixel
    std::int64_t row_ = 0;              // rows done
    int plane_ = 0;
    std::vector<std::vector<std::uint8_t>> seeds_;  // per plane: the last row
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> bits_;  // the row as ink, one byte a pixel
    // Runs of ink open since row start_row, continued while rows repeat.
    struct Run {
        std::int32_t from, to;
        std::int64_t start_row;
    };
    std::vector<Run> open_, next_;
    std::uint64_t damaged_ = 0;
};

}  // namespace vector2tlc

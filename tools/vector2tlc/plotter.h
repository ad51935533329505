// The HP-GL interpreter: a plotter's state (scaling, rotation, window, pens,
// line types, line ends, fill types, polygon buffer, label settings) driven
// by the commands of a reader, drawing into a primitive sink in device
// pixels. It holds nothing of the page: the sink decides what to keep.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vector2tlc/hpgl_reader.h"
#include "tools/vector2tlc/options.h"
#include "tools/vector2tlc/outline_font.h"
#include "tools/vector2tlc/primitives.h"
#include "tools/vector2tlc/rtl_raster.h"

namespace vector2tlc {

// Plotter units per inch.
inline constexpr double units_per_inch = 1016;
// Hard-clip size assumed when a plot states none (PS): the default P2 and
// the base of relative sizes (line patterns, hatch spacing, SR, IR).
inline constexpr double default_p2_x = 10160;
inline constexpr double default_p2_y = 7620;
// The most points a polygon buffer or one label holds; further ones are
// dropped and the command counted as damaged.
inline constexpr std::size_t max_polygon_points = 1 << 20;
inline constexpr std::size_t max_label_bytes = 4096;
// The most pen-down and pen-up elements a UL line pattern has.
inline constexpr int max_user_pattern = 20;

struct Plot_Settings {
    std::array<Pen_Setting, pen_count> pens{};
    int dpi = default_dpi;
    bool force_pens = false;
    bool use_colors = false;
    // Shapes one run may draw; the run stops past it (and says so), so that
    // no file can ask for endless work.
    std::uint64_t max_shapes = 64'000'000;
    // Faces for labels in outline typefaces; without them every label is
    // set in the stroke font.
    Outline_Fonts* fonts = nullptr;
};

// A font as SD and AD select it: symbol set; spacing 0 fixed, 1 proportional; pitch in
// characters per inch; height in points; posture 0 upright; stroke weight
// 0 medium, 3 bold; typeface 48 the stick font.
struct Font_Selection {
    int symbol_set = 277;  // Roman-8; 14 is ISO 8859-1
    int spacing = 0;
    double pitch = 9;
    double height = 11.5;
    int posture = 0;
    int weight = 0;
    int typeface = 48;
};

struct Plot_Counts {
    std::uint64_t known = 0;    // commands understood (drawn or set)
    std::uint64_t unknown = 0;  // mnemonics we do not know
    std::uint64_t damaged = 0;  // known commands with parameters passed over
    std::uint64_t garbage = 0;  // bytes that belonged to no command
    std::uint64_t drawn = 0;    // primitives handed to the sink
    bool read_failed = false;
    bool over_limit = false;  // stopped at Plot_Settings::max_shapes
};

class Plotter {
public:
    Plotter(const Plot_Settings& settings, Plot_Tables& tables, Primitive_Sink& sink);

    // Interprets every command of the reader.
    void run(Hpgl_Reader& reader);
    // Ends a pending line; call once after the last run.
    void finish();
    const Plot_Counts& counts() const { return counts_; }
    // The plot size a PS command set, as a device-pixel box; false when
    // none did.
    bool plot_size(Point& low, Point& high) const;

private:
    void command(const char name[3]);
    void reset(bool full);
    void default_settings();
    // Coordinates: user units -> plotter units -> paper (rotated) ->
    // device pixels.
    Point to_plotter(Point user) const;
    Point to_user(Point plotter) const;
    Point to_device(Point plotter) const;
    double units_to_pixels(double units) const { return units * pixel_scale_; }
    void update_scaling();
    double diagonal() const;

    // Pen motion.
    void plot_coordinates(bool down_given, bool down);
    void lift_pen();
    void move_to_user(Point user);
    void line_device(Point a, Point b);
    void solid_line(Point a, Point b);
    void flush_line();
    void emit_stroke(Point a, Point b, Cap start, Cap end);
    void emit_join(Point at, Point in, Point out);
    void emit_dot(Point at);
    double half_width() const;
    std::uint16_t stroke_ink();
    std::uint16_t fill_ink();
    std::uint16_t ink_index(const Ink& ink);
    std::uint16_t clip_index();

    // Shapes.
    void arc_points(Point centre_user, Point start_user, double sweep_degrees, double chord, std::vector<Point>& out);
    void draw_user_path(const std::vector<Point>& user_points, bool close);
    void fill_user_contours(const std::vector<std::vector<Point>>& contours, bool even_odd);
    void edge_or_fill_rectangle(bool relative, bool fill);
    void wedge(bool fill);
    void circle();
    void arc(bool relative);
    void three_point_arc(bool relative);
    void bezier(bool relative);
    void polygon_mode();
    void fill_polygon_buffer();
    void edge_polygon_buffer();
    void polygon_add(Point user, bool pen_down);
    void polygon_close(bool pen_down);
    void encoded_polyline();
    void label();
    void draw_label_text();
    void draw_symbol();
    void raster_rectangle(double x0, double y0, double x1, double y1);
    void select_font(Font_Selection& font);
    // What a label is set with, in plotter units: the stroke font in cells
    // of 1.5 w by 2 h, or an outline face of body height em.
    struct Label_Font {
        bool outline = false;
        Face_Request face;
        double em = 0;
        double x_scale = 1;   // the face's widths over their own
        double w = 0, h = 0;  // character width and cap height
        int symbol_set = 277;
    };
    Label_Font label_font(bool alternate) const;
    // Advance of byte c along a horizontal path.
    double advance(const Label_Font& font, unsigned char c);

    const Plot_Settings& settings_;
    Plot_Tables& tables_;
    Primitive_Sink& sink_;
    Hpgl_Reader* reader_ = nullptr;
    Plot_Counts counts_;
    double pixel_scale_;  // device pixels per plotter unit

    // Scaling and placement.
    Point p1_, p2_;
    bool scaled_ = false;
    double scale_x_ = 1, scale_y_ = 1, offset_x_ = 0, offset_y_ = 0;
    std::array<double, 4> sc_{};  // xmin, xmax, ymin, ymax (or factors)
    int sc_type_ = 0;
    double sc_left_ = 50, sc_bottom_ = 50;
    int rotation_ = 0;
    bool window_ = false;
    Point window_low_, window_high_;  // plotter units
    bool plot_size_given_ = false;
    // The hard-clip size PS states: X along the longer of its two sides,
    // as plotters set it whichever side the file names first.
    double plot_x_ = 0, plot_y_ = 0;
    Point hard_clip() const { return plot_size_given_ ? Point{plot_x_, plot_y_} : Point{default_p2_x, default_p2_y}; }
    void publish_frame();

    // Pen.
    Point position_;  // user units
    bool pen_down_ = false;
    bool dot_pending_ = false;  // lowered where it stands, not moved since
    bool relative_ = false;
    int pen_ = 1;
    std::array<double, pen_count> pen_mm_{};  // width set by PW, 0: the table's
    bool width_relative_ = false;
    std::array<bool, pen_count> pen_white_{};

    // Lines.
    int line_type_ = 0;  // 0 solid; LT0 is line_type_dots_
    // Line patterns UL defines in place of the built-in ones (1 to 8):
    // shares of the pattern in percent, pen down first; empty: built in.
    std::array<std::vector<double>, 9> user_patterns_{};
    int symbol_ = 0;  // SM: the character drawn at each point, 0 none
    bool line_type_set_ = false;
    bool adaptive_ = false;
    double pattern_length_ = 4;
    int pattern_mode_ = 0;
    double pattern_phase_ = 0;  // pixels into the pattern
    Cap cap_ = Cap::round;
    int join_ = 4;  // 1,2 mitre, 3 triangular, 4 round, 5 bevel, 6 none
    double miter_limit_ = 5;
    bool line_open_ = false;  // a solid polyline waits for its end
    Point pending_a_, pending_b_;
    // The end of the last round-capped segment, while nothing has been
    // drawn after it.
    struct Joint {
        Point at;
        std::uint64_t drawn = ~std::uint64_t{0};
        double half_width = 0;
        std::uint16_t ink = 0, clip = 0;
    } joint_;
    Cap pending_start_ = Cap::round;

    // Fills.
    int fill_type_ = 1;
    double fill_spacing_ = 0, fill_angle_ = 0, fill_level_ = 100;
    bool polygon_mode_ = false;
    // The polygon buffer, one entry per subpolygon. Points are in user
    // units; down[i] says whether the pen was down when point i was given,
    // which decides whether EP draws the edge into it (FP fills between
    // all points). After PM1 the next point given starts the next
    // subpolygon, whatever the pen.
    struct Subpolygon {
        std::vector<Point> points;
        std::vector<bool> down;
        bool awaiting_start = false;
    };
    std::vector<Subpolygon> polygon_;
    std::size_t polygon_points_ = 0;

    // Labels.
    bool size_relative_ = false;
    double char_width_ = 0, char_height_ = 0;  // plotter units, or % of P1-P2
    bool direction_relative_ = false;
    double run_ = 1, rise_ = 0;
    double slant_ = 0;
    int terminator_ = 3;
    int label_origin_ = 1;
    std::string label_text_;
    Font_Selection standard_font_, alternate_font_;
    bool alternate_ = false;   // SA, or shift-out in a label
    bool size_given_ = false;  // SI or SR with sizes, over the font's own
    int text_path_ = 0;        // DV: 0 right, 1 down, 2 left, 3 up
    bool line_reversed_ = false;
    double extra_space_ = 0, extra_line_ = 0;  // ES, in cells and lines

    std::vector<Point> scratch_;
    Rtl_Raster raster_;
};

}  // namespace vector2tlc

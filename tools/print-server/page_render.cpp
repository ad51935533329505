// Rendering one TLC file onto its sheet into a PDF page, in a child process.
#include "tools/print-server/page_render.h"

#include "tools/convert/program/failure.h"
#include "tools/print-server/child_process.h"
#include "tools/tlc2rast/writers.h"
#include "viewer/engine/bitmap.h"
#include "viewer/engine/print_render.h"
#include "viewer/engine/tlc_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace spoold {

namespace {

// Reverses the order of the eight bits by swapping halves, then pairs, then neighbours: 10110000
// becomes 00001011, then 00001110, then 00001101.
std::uint8_t reversed_byte(std::uint8_t b)
{
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Takes the rendered drawing's lines (the engine's page is the drawing) and
// writes the sheet's: blank lines above and below, each drawing line
// mirrored and inverted as asked, cut to the clip and set at its place.
class Sheet_Sink final : public engine::Line_Sink {
public:
    // Keeps references to the writer and the layout, so both must outlive the sink. A sheet line
    // is rounded up to whole bytes: 13 pixels take 2.
    Sheet_Sink(tlc2rast::Raster_Writer& writer, const Page_Layout& layout)
        : writer_(writer), layout_(layout), sheet_bytes_((static_cast<std::size_t>(layout.page_width) + 7) / 8)
    {
        // The engine is told the size of the drawing, not of the sheet; margins and clipping are
        // added here, where the engine does not see them.
        page_width = layout.draw_width;
        page_height = layout.draw_height;
        sheet_.assign(sheet_bytes_ * batch, 0);
        // The drawing's columns that reach into the clip.
        first_ = std::max(0, layout.clip_x - layout.x);
        // Columns first_ up to but not including last_ are kept. With x = -30, clip_x = 0, a clip
        // 50 wide and a drawing 100 wide, first_ is 30 and last_ is 80, so columns 30 to 79 land
        // on sheet columns 0 to 49. When nothing overlaps, first_ >= last_ and put_lines skips
        // every row.
        last_ = std::min(layout.draw_width, layout.clip_x + layout.clip_width - layout.x);
    }
    void begin_page(std::int32_t, std::int32_t, std::int32_t) override { }
    // Lines arrive from the top down, and drawn_ carries the position from one call to the next. A
    // null bits stands for count blank lines.
    void put_lines(const std::uint8_t* bits, std::int32_t count) override
    {
        const std::size_t stride = engine::sink_line_bytes(*this);
        if (line_.size() < stride)
            line_.assign(stride, 0);
        for (std::int32_t i = 0; i < count; ++i, ++drawn_) {
            const std::int32_t row = layout_.y + drawn_;
            // A skipped row writes nothing. The gap it leaves is filled with blank lines by the
            // next blank_to, so the sheet keeps its height.
            if (row < layout_.clip_y || row >= layout_.clip_y + layout_.clip_height || first_ >= last_)
                continue;
            // Brings written_ up to row, so that the line next_line hands out is exactly that row
            // of the sheet.
            blank_to(row);
            std::uint8_t* out = next_line();
            const std::uint8_t* in = bits ? bits + stride * static_cast<std::size_t>(i) : nullptr;
            place(in, stride, out);
        }
    }
    void end_page() override { }

    // The rest of the sheet, blank, and the last batch.
    void finish()
    {
        // Covers the space below the drawing, and the whole sheet when no row fell inside the
        // clip.
        blank_to(layout_.page_height);
        flush();
    }

private:
    static constexpr std::int32_t batch = 64;

    std::uint8_t* next_line()
    {
        // The full batch is written only when another line is wanted, because the caller fills a
        // line after receiving it. Flushing as the 64th is handed out would send it still blank.
        if (held_ == batch)
            flush();
        std::uint8_t* out = sheet_.data() + sheet_bytes_ * static_cast<std::size_t>(held_++);
        // Lines of the buffer are reused after a flush, and copy_bits leaves the bits outside its
        // range alone, so old pixels would otherwise show in the margins.
        std::fill(out, out + sheet_bytes_, 0);
        ++written_;
        return out;
    }
    void flush()
    {
        if (held_ > 0)
            writer_.put_lines(sheet_.data(), held_, sheet_bytes_);
        held_ = 0;
    }
    void blank_to(std::int32_t row)
    {
        while (written_ < row)
            next_line();
    }
    void place(const std::uint8_t* in, std::size_t stride, std::uint8_t* out)
    {
        const std::uint8_t flip = layout_.invert ? 0xFF : 0x00;
        std::int64_t from_bit = first_;
        if (!in) {
            if (!layout_.invert)
                return;
            // A blank line turns solid when inverted, but only over the kept columns of the
            // drawing; the margins stay blank.
            std::fill(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(stride), 0xFF);
        } else if (layout_.mirror) {
            // Reversed over the whole stride, the drawing ends at its last bit.
            for (std::size_t b = 0; b < stride; ++b)
                line_[stride - 1 - b] = static_cast<std::uint8_t>(reversed_byte(in[b]) ^ flip);
            // Reversal also moves the padding bits to the front. A drawing 10 pixels wide in a
            // 2-byte stride starts at bit 16 - 10 = 6 after it, so the copy must skip those 6
            // bits.
            from_bit += static_cast<std::int64_t>(stride) * 8 - layout_.draw_width;
        } else if (flip) {
            for (std::size_t b = 0; b < stride; ++b)
                line_[b] = static_cast<std::uint8_t>(in[b] ^ flip);
        } else {
            // With nothing to change, the bits go straight from the engine's line to the sheet
            // without passing through line_.
            copy_bits(in, from_bit, out, layout_.x + first_, last_ - first_);
            return;
        }
        copy_bits(line_.data(), from_bit, out, layout_.x + first_, last_ - first_);
    }

    tlc2rast::Raster_Writer& writer_;
    const Page_Layout& layout_;
    std::size_t sheet_bytes_;
    std::vector<std::uint8_t> sheet_;
    std::vector<std::uint8_t> line_;
    std::int32_t held_ = 0;
    std::int32_t written_ = 0;  // sheet lines so far
    std::int32_t drawn_ = 0;    // drawing lines so far
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
};

}  // namespace

void copy_bits(const std::uint8_t* from, std::int64_t from_bit, std::uint8_t* to, std::int64_t to_bit,
               std::int64_t count)
{
    if (count <= 0)
        return;
    // Head: bits up to the first whole byte of the target.
    while (count > 0 && (to_bit & 7) != 0) {
        // Bit by bit with a mask, so the neighbouring bits of a shared target byte survive.
        // Copying 13 bits from bit 3 to bit 6 takes 2 here, then 1 whole byte, then 3 in the last
        // loop.
        const int bit = (from[from_bit >> 3] >> (7 - (from_bit & 7))) & 1;
        const auto mask = static_cast<std::uint8_t>(0x80 >> (to_bit & 7));
        to[to_bit >> 3] = static_cast<std::uint8_t>(bit ? to[to_bit >> 3] | mask : to[to_bit >> 3] & ~mask);
        ++from_bit, ++to_bit, --count;
    }
    // Whole target bytes, each from two source bytes.
    const int shift = static_cast<int>(from_bit & 7);
    const std::uint8_t* in = from + (from_bit >> 3);
    std::uint8_t* out = to + (to_bit >> 3);
    const std::int64_t whole = count / 8;
    if (shift == 0) {
        std::copy(in, in + whole, out);
    } else {
        // In that example the source now stands at bit 5, so each target byte is in[b] << 5 | in[b
        // + 1] >> 3. The byte at b + 1 is read only when shift is not 0, when it really holds
        // wanted bits.
        for (std::int64_t b = 0; b < whole; ++b)
            out[b] = static_cast<std::uint8_t>(in[b] << shift | in[b + 1] >> (8 - shift));
    }
    from_bit += whole * 8;
    to_bit += whole * 8;
    count -= whole * 8;
    while (count > 0) {
        const int bit = (from[from_bit >> 3] >> (7 - (from_bit & 7))) & 1;
        const auto mask = static_cast<std::uint8_t>(0x80 >> (to_bit & 7));
        to[to_bit >> 3] = static_cast<std::uint8_t>(bit ? to[to_bit >> 3] | mask : to[to_bit >> 3] & ~mask);
        ++from_bit, ++to_bit, --count;
    }
}

int render_page_main(const std::string& tlc, const std::string& pdf, double roll_width_inches,
                     const std::string& settings_text)
{
    // Set up first, so that every convert::fail below reports under the server's name.
    convert::set_program_name("zor-spoold");
    convert::install_failure_handlers();
    Page_Settings settings;
    if (!parse_page_settings(settings_text, settings))
        convert::fail("the page settings cannot be read");
    engine::Tlc_File file;
    if (file.open(tlc.c_str()) != engine::Tlc_Open_Status::ok)
        convert::fail("not a valid TLC file: %s", file.problem() ? file.problem() : "it cannot be opened");
    const engine::Tlc_Store& image = file.image();
    const std::int32_t density = image.density();
    if (density <= 0 || density > 10000)
        convert::fail("the TLC file states no usable density");
    // Whole pixels only, rounded down so the page is never wider than the roll: 36 inches at 600
    // dpi gives 21600.
    const double roll = std::floor(roll_width_inches * density);
    if (roll < 1 || roll > (1 << 20))
        convert::fail("a roll %g inches wide at %d dpi cannot be printed", roll_width_inches, density);
    // Tells the layout whether turning is open to it: only tiles with both sides equal to the
    // engine's rotation_tile_side allow it.
    const bool can_turn =
        image.tile_width == engine::rotation_tile_side && image.tile_height == engine::rotation_tile_side;
    const Page_Layout layout = plan_job_page(settings, image.width, image.height, density, roll_width_inches, can_turn);
    // Only the header values were needed for the layout; render_print_exact opens the file again
    // by name. image must not be used after this.
    file.close();
    if (!layout.problem.empty())
        convert::fail("%s", layout.problem.c_str());

    auto writer = tlc2rast::make_pdf_writer(pdf, {layout.page_width, layout.page_height, density});
    Sheet_Sink sink(*writer, layout);
    if (engine::render_print_exact(tlc.c_str(), &sink, layout.turned) != 0)
        convert::fail("the TLC file could not be printed whole");
    // Must come before writer->finish(), which would otherwise end the PDF without the lines still
    // held in the batch.
    sink.finish();
    writer->finish();
    // Printed only once the PDF is complete. render_page looks for this line to learn the page's
    // size, so its form is shared with the parser there.
    std::printf("page %d %d %d\n", layout.page_width, layout.page_height, density);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

Rendered_Page render_page(int tlc_fd, const std::string& pdf, double roll_width_inches, const Page_Settings& settings,
                          int time_limit_seconds)
{
    Rendered_Page page;
    char roll[64];
    std::snprintf(roll, sizeof roll, "%.6f", roll_width_inches);
    // Starts this same program in render mode, where parse_options expects exactly these four
    // arguments after the flag. The drawing is handed over as an open descriptor, and the child
    // reads it through child_input_path.
    const Child_Result child =
        run_child(own_executable(), {"--render-page", child_input_path, pdf, roll, format_page_settings(settings)},
                  tlc_fd, time_limit_seconds);
    if (!child.started) {
        page.error = "the renderer could not be started";
        return page;
    }
    if (child.timed_out) {
        page.error = "the job took longer than 10 minutes";
        return page;
    }
    // The last "page " is taken, so earlier output of the child does not get in the way.
    const std::size_t at = child.output.rfind("page ");
    if (child.exit_status == 0 && at != std::string::npos) {
        std::istringstream numbers(child.output.substr(at + 5));
        numbers >> page.width >> page.height >> page.density;
        // Success needs all three: exit status 0, a page line, and three readable numbers with a
        // positive density, by which length_inches divides.
        page.ok = numbers && page.density > 0;
    }
    if (!page.ok)
        page.error = child.output.empty() ? "the renderer failed" : child.output;
    return page;
}

}  // namespace spoold

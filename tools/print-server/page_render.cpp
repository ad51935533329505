// Rendering one TLC file onto the roll into a PDF page, in a child process.
#include "tools/print-server/page_render.h"

#include "tools/convert/program/failure.h"
#include "tools/print-server/child_process.h"
#include "tools/tlc2rast/writers.h"
#include "viewer/engine/print_plan.h"
#include "viewer/engine/print_render.h"
#include "viewer/engine/tlc_file.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace spoold {

namespace {

// Feeds the renderer's lines to the PDF writer; blank batches become zeros.
class Pdf_Page final : public engine::Line_Sink {
public:
    Pdf_Page(tlc2rast::Raster_Writer& writer, std::int32_t width, std::int32_t height) : writer_(writer)
    {
        page_width = width;
        page_height = height;
    }
    void begin_page(std::int32_t, std::int32_t, std::int32_t) override {}
    void put_lines(const std::uint8_t* bits, std::int32_t count) override
    {
        const std::size_t stride = engine::sink_line_bytes(*this);
        if (bits) {
            writer_.put_lines(bits, count, stride);
            return;
        }
        if (blank_.empty())
            blank_.assign(stride * 64, 0);
        for (std::int32_t left = count; left > 0; left -= 64)
            writer_.put_lines(blank_.data(), left < 64 ? left : 64, stride);
    }
    void end_page() override {}

private:
    tlc2rast::Raster_Writer& writer_;
    std::vector<std::uint8_t> blank_;
};

}  // namespace

Roll_Page plan_roll_page(std::int32_t width, std::int32_t height, std::int32_t roll_pixels, bool can_turn)
{
    Roll_Page page;
    page.width = roll_pixels;
    if (width <= roll_pixels) {
        page.height = height;
    } else if (can_turn && height <= roll_pixels) {
        page.height = width;
        page.turned = true;
    } else {
        page.height = static_cast<std::int32_t>(std::max<std::int64_t>(
            1, static_cast<std::int64_t>(height) * roll_pixels / width));
        page.reduced = true;
    }
    return page;
}

int render_page_main(const std::string& tlc, const std::string& pdf, double roll_width_inches)
{
    convert::set_program_name("zor-spoold");
    convert::install_failure_handlers();
    engine::Tlc_File file;
    if (file.open(tlc.c_str()) != engine::Tlc_Open_Status::ok)
        convert::fail("not a valid TLC file: %s", file.problem() ? file.problem() : "it cannot be opened");
    const engine::Tlc_Store& image = file.image();
    const std::int32_t density = image.density();
    if (density <= 0 || density > 10000)
        convert::fail("the TLC file states no usable density");
    const double roll = std::floor(roll_width_inches * density);
    if (roll < 1 || roll > (1 << 20))
        convert::fail("a roll %g inches wide at %d dpi cannot be printed", roll_width_inches, density);
    const bool can_turn = image.tile_width == 512 && image.tile_height == 512;
    const Roll_Page page = plan_roll_page(image.width, image.height, static_cast<std::int32_t>(roll), can_turn);
    file.close();

    auto writer = tlc2rast::make_pdf_writer(pdf, {page.width, page.height, density});
    Pdf_Page sink(*writer, page.width, page.height);
    if (engine::render_print(tlc.c_str(), &sink, nullptr, true) != 0)
        convert::fail("the TLC file could not be printed whole");
    writer->finish();
    std::printf("page %d %d %d\n", page.width, page.height, density);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

Rendered_Page render_page(int tlc_fd, const std::string& pdf, double roll_width_inches)
{
    Rendered_Page page;
    char roll[64];
    std::snprintf(roll, sizeof roll, "%.6f", roll_width_inches);
    const Child_Result child =
        run_child(own_executable(), {"--render-page", child_input_path, pdf, roll}, tlc_fd, 600);
    if (!child.started) {
        page.error = "the renderer could not be started";
        return page;
    }
    if (child.timed_out) {
        page.error = "rendering took longer than 10 minutes";
        return page;
    }
    const std::size_t at = child.output.rfind("page ");
    if (child.exit_status == 0 && at != std::string::npos) {
        std::istringstream numbers(child.output.substr(at + 5));
        numbers >> page.width >> page.height >> page.density;
        page.ok = numbers && page.density > 0;
    }
    if (!page.ok)
        page.error = child.output.empty() ? "the renderer failed" : child.output;
    return page;
}

}  // namespace spoold

// The HP-GL reader, interpreter and band rasteriser on arbitrary bytes: the
// survey, the grouping and every band of the page, with bounds that keep
// one input fast (the program's own limits are far above).
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/vector2tlc/hpgl_conversion.h"

namespace {

constexpr std::size_t max_input_bytes = 1 << 16;

// Takes the lines and drops them.
class Discarding_Page : public vector2tlc::Page_Output {
public:
    void begin_page(std::int32_t width, std::int32_t, std::int32_t) override
    {
        stride_ = (static_cast<std::size_t>(width) + 7) / 8;
        band_.assign(stride_ * band_lines, 0);
    }
    std::uint8_t* band() override { return band_.data(); }
    std::int32_t lines() const override { return band_lines; }
    std::size_t stride() const override { return stride_; }
    void put_band(std::int32_t) override { }

private:
    static constexpr std::int32_t band_lines = 64;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> band_;
};

}  // namespace

int fuzz::hpgl_reader_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    vector2tlc::Hpgl_Job job;
    job.plot.dpi = 50;
    job.plot.pens[2].pattern = vector2tlc::opaque_pattern;
    job.plot.pens[3].pattern = 5;
    job.max_page_pixels = 1 << 22;
    job.max_primitives = 200'000;
    // Small enough that larger inputs are also read again in groups.
    job.memory_budget = 256 << 10;
    const vector2tlc::Input_Opener open = [data, size]() {
        return std::make_unique<vector2tlc::Byte_Source>(data, size);
    };
    Discarding_Page page;
    vector2tlc::convert_hpgl(job, open, page);
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::hpgl_reader_one_input(data, size);
}
#endif

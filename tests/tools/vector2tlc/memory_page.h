// HP-GL rendered into memory for the tests: a page output that keeps every
// line, and helpers that count ink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/vector2tlc/hpgl_conversion.h"

namespace vector2tlc_test {

class Memory_Page : public vector2tlc::Page_Output {
public:
    std::int32_t width = 0, height = 0, dpi = 0;
    std::vector<std::uint8_t> bits;
    int pages_begun = 0;

    void begin_page(std::int32_t w, std::int32_t h, std::int32_t d) override
    {
        width = w, height = h, dpi = d;
        bits.assign(stride() * static_cast<std::size_t>(h), 0);
        band_.assign(stride() * 512, 0xA5);  // stale bytes must be cleared by the rasteriser
        ++pages_begun;
    }
    std::uint8_t* band() override { return band_.data(); }
    std::int32_t lines() const override { return std::min<std::int32_t>(512, height - written_); }
    std::size_t stride() const override { return (static_cast<std::size_t>(width) + 7) / 8 + 3; }
    void put_band(std::int32_t count) override
    {
        std::copy(band_.begin(), band_.begin() + static_cast<std::ptrdiff_t>(stride() * count),
                  bits.begin() + static_cast<std::ptrdiff_t>(stride() * static_cast<std::size_t>(written_)));
        written_ += count;
    }
    std::int32_t written() const { return written_; }

    bool pixel(std::int32_t x, std::int32_t y) const
    {
        return bits[static_cast<std::size_t>(y) * stride() + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8));
    }
    std::int64_t ink() const
    {
        std::int64_t count = 0;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                count += pixel(x, y);
        return count;
    }
    // Inked pixels of row y, or of column x.
    std::int32_t row_ink(std::int32_t y) const
    {
        std::int32_t count = 0;
        for (std::int32_t x = 0; x < width; ++x)
            count += pixel(x, y);
        return count;
    }
    std::int32_t column_ink(std::int32_t x) const
    {
        std::int32_t count = 0;
        for (std::int32_t y = 0; y < height; ++y)
            count += pixel(x, y);
        return count;
    }
    // The page as text, one character a pixel, for failure messages.
    std::string picture() const
    {
        std::string text;
        for (std::int32_t y = 0; y < height && y < 80; ++y) {
            for (std::int32_t x = 0; x < width && x < 160; ++x)
                text += pixel(x, y) ? '#' : '.';
            text += '\n';
        }
        return text;
    }

private:
    std::vector<std::uint8_t> band_;
    std::int32_t written_ = 0;
};

struct Rendered {
    vector2tlc::Hpgl_Outcome outcome;
    Memory_Page page;
};

// A job at dpi with every pen width pixels wide... as far as 1/40 mm allow:
// callers set pens themselves when they need exact widths.
inline vector2tlc::Hpgl_Job job_at(int dpi)
{
    vector2tlc::Hpgl_Job job;
    job.plot.dpi = dpi;
    return job;
}

inline Rendered render(const std::string& hpgl, const vector2tlc::Hpgl_Job& job)
{
    Rendered result;
    const vector2tlc::Input_Opener open = [&hpgl]() {
        return std::make_unique<vector2tlc::Byte_Source>(reinterpret_cast<const std::uint8_t*>(hpgl.data()),
                                                         hpgl.size());
    };
    result.outcome = vector2tlc::convert_hpgl(job, open, result.page);
    return result;
}

inline Rendered render(const std::string& hpgl, int dpi = 100)
{
    return render(hpgl, job_at(dpi));
}

}  // namespace vector2tlc_test

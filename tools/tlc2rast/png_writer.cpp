// PNG output through the converters' PNG file: 1-bit grey, where 0 is
// black, so ink bits are inverted; the density goes into pHYs in pixels per
// metre.
#include <cmath>
#include <vector>

#include "tools/convert/png_file.h"
#include "tools/convert/program/failure.h"
#include "tools/tlc2rast/writers.h"

namespace tlc2rast {

namespace {

class Png_Writer final : public Raster_Writer {
public:
    Png_Writer(const std::string& path, const Page_Size& page)
        : line_bytes_((static_cast<std::size_t>(page.width) + 7) / 8), row_(line_bytes_)
    {
        // An inch is 0.0254 m, so 400 pixels per inch is 15748.03 per metre and is stored as
        // 15748.
        const auto per_metre = static_cast<std::uint32_t>(std::lround(page.density / 0.0254));
        if (!png_.begin(path, page.width, page.height, 1, per_metre))
            convert::fail("%s", png_.message().c_str());
    }
    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) override
    {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint8_t* line = lines + static_cast<std::size_t>(i) * stride;
            // The caller's line is const, so the inverted copy goes to row_. Padding bits after
            // the last pixel are inverted too, which PNG allows because it leaves their value
            // open.
            for (std::size_t k = 0; k < line_bytes_; ++k)
                row_[k] = static_cast<std::uint8_t>(~line[k]);
            if (!png_.put_row(row_.data()))
                convert::fail("%s", png_.message().c_str());
        }
    }
    void finish() override
    {
        if (!png_.end())
            convert::fail("%s", png_.message().c_str());
    }

private:
    // Must stay declared before row_: members are initialised in declaration order, and row_ takes
    // its size from this one. A width of 1001 gives (1001 + 7) / 8 = 126 bytes.
    std::size_t line_bytes_;
    std::vector<std::uint8_t> row_;
    convert::Png_File png_;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_png_writer(const std::string& path, const Page_Size& page)
{
    return std::make_unique<Png_Writer>(path, page);
}

}  // namespace tlc2rast

// The rasteriser's pages (Page_Output) written into the converters' one
// page set (tools/convert/page_set.h).
#pragma once

#include <cstdint>
#include <string>

#include "tools/convert/page_set.h"
#include "tools/vector2tlc/hpgl_conversion.h"

namespace vector2tlc {

class Page_Set final : public Page_Output {
public:
    Page_Set(std::string output, std::int32_t mini_size) : pages_(std::move(output), mini_size) { }

    // Throws convert::Failure beyond convert::max_pages or the converters' limits.
    void begin_page(std::int32_t width, std::int32_t height, std::int32_t dpi) override
    {
        pages_.begin_page({}, width, height, dpi);
    }
    std::uint8_t* band() override { return pages_.page().band_space(); }
    std::int32_t lines() const override { return pages_.page().lines_free(); }
    std::size_t stride() const override { return pages_.page().line_bytes(); }
    void put_band(std::int32_t count) override { pages_.page().put_band_lines(count); }
    void end_page() { pages_.end_page(); }
    int pages() const { return pages_.pages(); }
    void commit_all(const std::string& what) { pages_.commit_all(what); }

private:
    convert::Page_Set pages_;
};

}  // namespace vector2tlc

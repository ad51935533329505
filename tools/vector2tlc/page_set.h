// The TLC files of one input: the first page under the output name, the
// further ones beside it with 1, 2, 3 ... appended to the base name. No page
// takes its name before every page is complete, so a failure on a later
// page leaves no output at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/convert/band_writer.h"
#include "tools/convert/output_file.h"
#include "tools/vector2tlc/hpgl_conversion.h"

namespace vector2tlc {

inline constexpr int max_pages = 1000;

class Page_Set : public Page_Output {
public:
    Page_Set(std::string output, std::int32_t mini_size) : output_(std::move(output)), mini_size_(mini_size) {}

    // Fails (convert::fail) beyond max_pages or the converters' limits.
    void begin_page(std::int32_t width, std::int32_t height, std::int32_t dpi) override;
    std::uint8_t* band() override { return writer_->band_space(); }
    std::int32_t lines() const override { return writer_->lines_free(); }
    std::size_t stride() const override { return writer_->line_bytes(); }
    void put_band(std::int32_t count) override { writer_->put_band_lines(count); }
    // Completes the page begun last.
    void end_page();
    int pages() const { return static_cast<int>(done_.size()); }
    // Gives every page its name.
    void commit_all();

private:
    std::string output_;
    std::int32_t mini_size_;
    std::unique_ptr<convert::Tlc_Band_Writer> writer_;
    std::vector<std::unique_ptr<convert::Output_File>> done_;
};

}  // namespace vector2tlc

// The TLC files of one input: the first page under the output name, the
// further ones beside it (convert::page_path). Every page is written
// completely before any of them takes its name, so an input that fails on
// a later page leaves no output at all rather than a drawing with pages
// missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/convert/band_writer.h"
#include "tools/convert/output_file.h"

namespace raster2tlc {

// Pages one input may have.
inline constexpr int max_pages = 1000;

class Page_Outputs {
public:
    Page_Outputs(std::string output, std::int32_t mini_size) : output_(std::move(output)), mini_size_(mini_size) {}

    // Fails when the input has more than max_pages pages or the page's size
    // is outside the converters' limits (what names the input for the
    // message).
    convert::Tlc_Band_Writer& begin_page(const char* what, std::int64_t width, std::int64_t height,
                                         std::int32_t density);
    void end_page();
    int pages() const { return static_cast<int>(done_.size()); }
    // Gives every page its name; fails when there is none.
    void commit_all(const char* what);

private:
    std::string output_;
    std::int32_t mini_size_;
    std::unique_ptr<convert::Tlc_Band_Writer> writer_;
    std::vector<std::unique_ptr<convert::Output_File>> done_;
};

}  // namespace raster2tlc

// The TLC files of one input, for every converter: the first page under the
// output name, the further ones beside it (page_path: "plan.tlc",
// "plan1.tlc", ...). No page takes its name before every page is complete,
// so an input that fails on a later page leaves no output at all rather
// than a drawing with pages missing, which the requester would take as
// converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/convert/band_writer.h"
#include "tools/convert/output_file.h"

namespace convert {

// Pages one input may have.
inline constexpr int max_pages = 1000;

class Page_Set {
public:
    Page_Set(std::string output, std::int32_t mini_size) : output_(std::move(output)), mini_size_(mini_size) { }

    // Starts the next page. `what` names the input in messages (empty:
    // none). Throws Failure beyond max_pages or outside the converters'
    // limits.
    Tlc_Band_Writer& begin_page(const std::string& what, std::int64_t width, std::int64_t height, std::int32_t density);
    // The page begun last.
    Tlc_Band_Writer& page() { return *writer_; }
    const Tlc_Band_Writer& page() const { return *writer_; }
    // Completes the page begun last.
    void end_page();
    int pages() const { return static_cast<int>(done_.size()); }
    // Gives every page its name; throws Failure when there is none.
    void commit_all(const std::string& what);

private:
    std::string output_;
    std::int32_t mini_size_;
    std::unique_ptr<Tlc_Band_Writer> writer_;
    std::vector<std::unique_ptr<Output_File>> done_;
};

}  // namespace convert

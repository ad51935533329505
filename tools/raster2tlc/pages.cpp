/*
 * Turns the pages of one input into TLC files that appear together. begin_page opens a band
 * writer, end_page moves the finished file to the waiting list, and commit_all then names the
 * whole list. Each begin_page needs its end_page before the next one.
 */
#include "tools/raster2tlc/pages.h"

#include "tools/convert/failure.h"
#include "tools/convert/limits.h"
#include "tools/convert/page_names.h"

namespace raster2tlc {

convert::Tlc_Band_Writer& Page_Outputs::begin_page(const char* what, std::int64_t width, std::int64_t height,
                                                   std::int32_t density)
{
    const int page = pages();
    // Finished pages are counted, so index 999 is the last accepted.
    if (page >= max_pages)
        convert::fail("%s: more than %d pages", what, max_pages);
    // Must precede the casts to 32 bits below.
    if (const char* problem = convert::image_size_problem(width, height))
        convert::fail("%s: page %d: %s (%lld x %lld)", what, page + 1, problem, static_cast<long long>(width),
                      static_cast<long long>(height));
    writer_ = std::make_unique<convert::Tlc_Band_Writer>(
        convert::page_path(output_, page),
        convert::Band_Image{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), density, mini_size_});
    return *writer_;
}

void Page_Outputs::end_page()
{
    // The reference handed out by begin_page dies here.
    done_.push_back(writer_->complete());
    writer_.reset();
}

void Page_Outputs::commit_all(const char* what)
{
    if (done_.empty())
        convert::fail("%s holds no image", what);
    for (auto& page : done_)
        page->commit();
}

}  // namespace raster2tlc

/*
 * Writes each page of a plot through its own band writer and holds the completed files back until
 * commit_all commits them in page order, after the last end_page.
 */
#include "tools/vector2tlc/page_set.h"

#include "tools/convert/failure.h"
#include "tools/convert/limits.h"
#include "tools/convert/page_names.h"

namespace vector2tlc {

void Page_Set::begin_page(std::int32_t width, std::int32_t height, std::int32_t dpi)
{
    const int page = pages();
    if (page >= max_pages)
        convert::fail("more than %d pages", max_pages);
    if (const char* problem = convert::image_size_problem(width, height))
        convert::fail("page %d: %s (%d x %d)", page + 1, problem, width, height);
    writer_ = std::make_unique<convert::Tlc_Band_Writer>(convert::page_path(output_, page),
                                                         convert::Band_Image{width, height, dpi, mini_size_});
}

void Page_Set::end_page()
{
    // Must come before the reset: complete() hands over the output file, which done_ owns from
    // here on.
    done_.push_back(writer_->complete());
    writer_.reset();
}

void Page_Set::commit_all()
{
    for (auto& page : done_)
        page->commit();
}

}  // namespace vector2tlc

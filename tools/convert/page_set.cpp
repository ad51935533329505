/*
 * Takes one input's pages through writing and holds the finished files until all can be named
 * together. Each page needs begin_page, then its content through the writer that returns, then
 * end_page; commit_all comes once after the last page.
 */
#include "tools/convert/page_set.h"

#include "tools/convert/limits.h"
#include "tools/convert/page_names.h"
#include "tools/convert/status.h"

namespace convert {

namespace {

// "x.tif: " for messages, nothing when the input has no name to give.
std::string prefix(const std::string& what)
{
    return what.empty() ? std::string() : what + ": ";
}

}  // namespace

Tlc_Band_Writer& Page_Set::begin_page(const std::string& what, std::int64_t width, std::int64_t height,
                                      std::int32_t density)
{
    const int page = pages();
    if (page >= max_pages)
        throw_failure("%smore than %d pages", prefix(what).c_str(), max_pages);
    if (const char* problem = image_size_problem(width, height))
        throw_failure("%spage %d: %s (%lld x %lld)", prefix(what).c_str(), page + 1, problem,
                      static_cast<long long>(width), static_cast<long long>(height));
    // The casts to 32 bits come only after image_size_problem has accepted the size.
    writer_ = std::make_unique<Tlc_Band_Writer>(
        page_path(output_, page),
        Band_Image{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), density, mini_size_});
    return *writer_;
}

void Page_Set::end_page()
{
    // Adding to done_ advances pages(), from which the next begin_page takes its index and so its
    // file name.
    done_.push_back(writer_->complete());
    writer_.reset();
}

void Page_Set::commit_all(const std::string& what)
{
    if (done_.empty())
        throw_failure("%s holds no image", what.c_str());
    for (auto& page : done_)
        page->commit();
}

}  // namespace convert

// The demo site's force-size schemes are in the exact layout the force-size screen writes.
#include "schemes/force_size_scheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sendix::schemes {
namespace {

TEST(DemoSiteSchemes, ReadBackAndWrittenAgainGiveTheSameBytes)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TREVALON_SOURCE_DIR "/demo/site/Settings")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string units = bytes.find(" mm") != std::string::npos ? "METRIC" : "ENGLISH";
        const SchemeLoad load = parse_scheme_file(bytes, ForceSizeScheme{}, units);
        ASSERT_EQ(load.status, SchemeStatus::Loaded);
        EXPECT_EQ(scheme_file_text(load.scheme), bytes);
        // Margins a placement disables are saved as zero.
        const auto enabled = enabled_margins(load.scheme.placement);
        for (int m = 0; m < 4; ++m) {
            if (!enabled[m]) {
                EXPECT_EQ(std::stod(load.scheme.Margins[m]), 0.0);
            }
        }
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace sendix::schemes

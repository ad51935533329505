// The demo site's pen tables are in the exact layout the requester writes.
#include "penfile/pen_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sendix::penfile {
namespace {

TEST(DemoSitePens, ReadBackAndWrittenAgainGiveTheSameBytes)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TREVALON_SOURCE_DIR "/demo/site/Pens")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const PenFileLoad load = parse_pen_file(bytes, PenTable{}, {});
        ASSERT_EQ(load.status, PenFileStatus::Loaded);
        EXPECT_EQ(pen_file_text(load.table), bytes);
        ++files;
    }
    EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace sendix::penfile

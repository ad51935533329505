#include "platform/string_table.h"

#include <gtest/gtest.h>

namespace sendix::platform {
namespace {

// The lookup is a binary search: a row inserted out of order or twice
// would make other entries unreachable.
TEST(StringTableOrder, NumbersStrictlyRise)
{
    const std::vector<int> ids = string_table_ids();
    ASSERT_FALSE(ids.empty());
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]) << "row " << i;
}

TEST(StringTableLookup, FixedTextsAndGaps)
{
    EXPECT_EQ(load_string(str::UsageTitle), QStringLiteral("ZOR Trevalon Usage Error"));
    EXPECT_EQ(load_string(str::Cancel), QStringLiteral("&Cancel"));
    EXPECT_EQ(load_string(str::ConfigMissing),
              QStringLiteral("Configuration file does not exist.  Program will exit."));
    EXPECT_TRUE(load_string(-5).isEmpty());
    EXPECT_TRUE(load_string(8999).isEmpty());
}

}  // namespace
}  // namespace sendix::platform

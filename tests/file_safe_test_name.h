// The running test's name as one file name: a parameterized test's name
// ("Cases/Bands.Of/3") holds "/", which would make a folder inside a folder
// and leave the outer one behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace test_support {

inline std::string file_safe_test_name()
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace test_support

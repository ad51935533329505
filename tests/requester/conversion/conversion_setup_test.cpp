// The converters' set-up comes from the configuration field by field.
#include "conversion/conversion_setup.h"

#include "config/sendix_config.h"

#include <gtest/gtest.h>

namespace sendix::conversion {
namespace {

// The texts all differ, so two fields swapped in conversion_setup would fail at least two checks.
// The temporary folder and the pen file come from the arguments, the rest from the configuration.
TEST(ConversionSetup, EachProgramAndValueFromItsOwnKey)
{
    config::SendixConfig config;
    config.MiniSize = QStringLiteral("64");
    config.AddHpglCmd = QStringLiteral("IN;");
    config.Vector2Tlc = QStringLiteral("/opt/v2t");
    config.Raster2Tlc = QStringLiteral("/opt/r2t");
    config.ExportExe = QStringLiteral("/opt/t2r");
    config.ConvertTypes = {QStringLiteral("HPGL PLT V")};
    const ConversionSetup setup = conversion_setup(config, QStringLiteral("/tmp/work"), QStringLiteral("/p/Fine.Pen"));
    EXPECT_EQ(setup.temp_folder, QStringLiteral("/tmp/work"));
    EXPECT_EQ(setup.mini_size, QStringLiteral("64"));
    EXPECT_EQ(setup.add_hpgl_cmd, QStringLiteral("IN;"));
    EXPECT_EQ(setup.vector2tlc, QStringLiteral("/opt/v2t"));
    EXPECT_EQ(setup.raster2tlc, QStringLiteral("/opt/r2t"));
    EXPECT_EQ(setup.export_exe, QStringLiteral("/opt/t2r"));
    EXPECT_EQ(setup.convert_types, config.ConvertTypes);
    EXPECT_EQ(setup.pen_file, QStringLiteral("/p/Fine.Pen"));
    // No limit is set above, so this compares against what converter_time_limit() gives for a
    // default configuration, without tying the test to a number of seconds.
    EXPECT_EQ(setup.time_limit_seconds, config.converter_time_limit());
}

}  // namespace
}  // namespace sendix::conversion

// The converters' set-up from the configuration.
#include "conversion/conversion_setup.h"

#include "config/sendix_config.h"

namespace sendix::conversion {

// Fills a ConversionSetup with copies of the configuration's converter settings, the time limit
// coming from converter_time_limit(). Folder and pen file go in untested: Converters looks at them
// when it writes a parameter file for a run.
ConversionSetup conversion_setup(const config::SendixConfig& config, const QString& temp_folder,
                                 const QString& pen_file)
{
    ConversionSetup setup;
    setup.temp_folder = temp_folder;
    setup.mini_size = config.MiniSize;
    setup.add_hpgl_cmd = config.AddHpglCmd;
    setup.vector2tlc = config.Vector2Tlc;
    setup.raster2tlc = config.Raster2Tlc;
    setup.export_exe = config.ExportExe;
    setup.convert_types = config.ConvertTypes;
    setup.time_limit_seconds = config.converter_time_limit();
    setup.pen_file = pen_file;
    return setup;
}

}  // namespace sendix::conversion

// What the converters are run with, taken from the run's configuration.
#pragma once

#include "conversion/converters.h"

#include <QString>

namespace sendix::config {
struct SendixConfig;
}  // namespace sendix::config

namespace sendix::conversion {

// The converter programs, MiniSize, AddHpglCmd, [ConvertTypes] and the time
// limit from `config`; the working folder (TempDir resolved) and the pen
// file chosen in the job data panel as given.
ConversionSetup conversion_setup(const config::SendixConfig& config, const QString& temp_folder,
                                 const QString& pen_file);

}  // namespace sendix::conversion

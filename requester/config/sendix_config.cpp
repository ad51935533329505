// The configuration's defaults, taken from the key table.
#include "sendix_config.h"

#include "ini_keys.h"

namespace sendix::config {

// Runs after the in-class initializers, so values from the key table replace them.
SendixConfig::SendixConfig()
{
    apply_ini_defaults(*this);
}

// Returns a copy; a negative index gives an empty record too.
Printer SendixConfig::printer(int index) const
{
    if (index < 0 || index >= printer_count())
        return {};
    return printers[static_cast<std::size_t>(index)];
}

QString SendixConfig::unit_suffix() const
{
    return metric() ? QStringLiteral(" mm") : QStringLiteral("\"");
}

QString SendixConfig::number_format() const
{
    return metric() ? QStringLiteral("0") : QStringLiteral("0.00");
}

// Two inches are 2 * 25.4 = 50.8 in metric units.
double SendixConfig::units_per_inch() const
{
    return metric() ? 25.4 : 1.0;
}

int SendixConfig::converter_time_limit() const
{
    bool ok = false;
    const int seconds = ConverterTimeLimit.trimmed().toInt(&ok);
    return ok && seconds >= 0 ? seconds : default_converter_time_limit_seconds;
}

}  // namespace sendix::config

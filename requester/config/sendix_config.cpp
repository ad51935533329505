// Defaults of the configuration that come from the string table.
#include "sendix_config.h"

#include "platform/string_table.h"

namespace sendix {

SendixConfig::SendixConfig()
    : Prompt(LoadResString(str::DistributionLabel)),
      RequesterPrompt(LoadResString(str::RequesterLabel))
{
}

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

double SendixConfig::units_per_inch() const
{
    return metric() ? 25.4 : 1.0;
}

} // namespace sendix

// The run's force-size values and where they start.
#include "schemes/force_size_settings.h"

#include "platform/string_table.h"
#include "schemes/force_size_strings.h"

namespace sendix::schemes {
namespace {

// Holds the force-size values of a run without needing a window. The roll list for the units feeds
// the defaults, the first use of scheme() puts the folder's first scheme over them, and set()
// replaces both. values() goes through scheme(), so it can be called first.
const char* const metric_rolls[] = {"914", "841", "728", "594", "515", "420", "364", "297", "257", "210"};
const char* const english_rolls[] = {"36.0", "34.0", "30.0", "24.0", "22.0", "18.0", "17.0", "12.0", "11.0", "8.5"};

}  // namespace

std::span<const char* const> force_size_roll_widths(const QString& units)
{
    if (units.toUpper() == QStringLiteral("ENGLISH"))
        return english_rolls;
    return metric_rolls;
}

ForceSizeSettings::ForceSizeSettings(QString settings_folder, const QString& units)
    : settings_folder_(std::move(settings_folder)), units_(units.toUpper())
{
    const bool metric = units_.startsWith(u'M');
    unit_ = metric ? text::MeasureUnit{QStringLiteral(" mm"), 0} : text::MeasureUnit{QStringLiteral("\""), 2};
    units_per_inch_ = metric ? 25.4 : 1.0;
}

ForceSizeScheme ForceSizeSettings::defaults() const
{
    ForceSizeScheme s;
    s.RollSize = (QString::fromLatin1(force_size_roll_widths(units_).front()) + unit_.suffix).toStdString();
    s.Length = text::measure_text(default_force_length_inches * units_per_inch_, unit_).toStdString();
    s.EnlargeReduce = platform::load_string(str::ScaleToFit).toStdString();
    s.placement = Placement::Center;
    const std::array<bool, 4> enabled = enabled_margins(s.placement);
    // Centred placement disables the margins, so they get the zero text here.
    for (std::size_t m = 0; m < s.Margins.size(); ++m)
        if (!enabled[m])
            s.Margins[m] = measure_text(0, unit_).toStdString();
    return s;
}

const ForceSizeScheme& ForceSizeSettings::scheme()
{
    if (!started_) {
        // Set before loading, so a failed load is not tried again on later calls.
        started_ = true;
        scheme_ = defaults();
        const std::string folder = settings_folder_.toStdString();
        const SchemeList list = folder.empty() ? SchemeList{} : list_schemes(folder);
        if (list.ok && !list.names.empty()) {
            // The defaults stay unless the status is Loaded, for example when the scheme was saved
            // in other units.
            const SchemeLoad load = load_scheme(folder, list.names.front(), scheme_, units_.toStdString());
            if (load.status == SchemeStatus::Loaded)
                scheme_ = load.scheme;
        }
    }
    return scheme_;
}

void ForceSizeSettings::set(const ForceSizeScheme& scheme, bool ignore_smaller)
{
    // Marks the start as done, or the first scheme() call would load over these values.
    started_ = true;
    scheme_ = scheme;
    ignore_smaller_ = ignore_smaller;
}

ForceSizeValues ForceSizeSettings::values()
{
    // Dividing by units per inch gives inches: "1219 mm" becomes 1219 / 25.4, about 47.99.
    return force_size_values(scheme(), ignore_smaller_, units_per_inch_);
}

}  // namespace sendix::schemes

// The run's force-size values: what the force-size screen shows when it opens
// and keeps when it closes, what a force-sized job is written with, and what
// a job read back puts in. A plain class: writing a force-sized job needs no
// window.
#pragma once

#include "schemes/force_size_scheme.h"
#include "text/measure_text.h"

#include <QString>

#include <span>
#include <string>

namespace sendix::schemes {

// The roll widths the force-size screen offers, widest first, without the
// unit suffix: the inch list when Units is exactly "ENGLISH" (as the scheme
// files have it), else the millimetre list.
std::span<const char* const> force_size_roll_widths(const QString& units);

// A force-sized job's length before any scheme sets it.
inline constexpr double default_force_length_inches = 48;

class ForceSizeSettings {
public:
    ForceSizeSettings() = default;
    // `units` is the configuration's Units value (any case).
    ForceSizeSettings(QString settings_folder, const QString& units);

    // The values, started at the first use from the defaults with the
    // Settings folder's first scheme over them, as the screen starts.
    const ForceSizeScheme& scheme();
    bool ignore_smaller() const { return ignore_smaller_; }
    void set(const ForceSizeScheme& scheme, bool ignore_smaller);

    // What a force-sized job is written with: inches and percent.
    ForceSizeValues values();

    const text::MeasureUnit& unit() const { return unit_; }
    double units_per_inch() const { return units_per_inch_; }
    // The screen's first texts: the widest roll, the default length,
    // "Scale to Fit", centred, every margin 0 (a centred image has none).
    ForceSizeScheme defaults() const;

private:
    QString settings_folder_;
    QString units_ = QStringLiteral("ENGLISH");
    text::MeasureUnit unit_{QStringLiteral("\""), 2};
    double units_per_inch_ = 1.0;
    bool started_ = false;
    ForceSizeScheme scheme_;
    bool ignore_smaller_ = false;
};

}  // namespace sendix::schemes

// The per-user window placement of the main window, kept in QSettings
// (group "Settings", numbers as text, sizes in twips).
#pragma once

#include <memory>
#include <optional>

class QSettings;

namespace sendix::config {

inline constexpr const char* settings_organization = "Trevalon";
inline constexpr const char* settings_application = "Sendix";

struct UserSettings {
    int MainWindowState = 0;  // 0 normal, 1 minimized, 2 maximized
    int MainLeft = 1000;
    int MainTop = 1000;
    int MainWidth = 10000;
    int MainHeight = 7000;
    int SplitterLeft = 2000;
    int ListViewHeaderWidth1 = 1400;
    int ListViewHeaderWidth2 = 1400;
    int ListViewHeaderWidth3 = 1400;
    std::optional<int> ViewMode;  // written only, never read
};

// 15 twips make one device-independent pixel.
inline constexpr int twips_per_pixel = 15;
inline int twips_to_pixels(int twips)
{
    return twips / twips_per_pixel;
}
inline int pixels_to_twips(int pixels)
{
    return pixels * twips_per_pixel;
}

// The per-user settings store. Every reader and writer opens it here, so the
// program and its tests agree on where it lies.
std::unique_ptr<QSettings> open_user_settings();

UserSettings read_user_settings(QSettings& settings);

// What is written at exit: the state unless minimized; placement, splitter and
// column widths only in the normal state and outside scan mode; ViewMode always.
void write_user_settings(QSettings& settings, const UserSettings& values, bool scan_mode);

}  // namespace sendix::config

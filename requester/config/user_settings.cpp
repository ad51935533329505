// Window placement in the per-user settings store.
#include "user_settings.h"

#include <QSettings>

namespace sendix::config {
namespace {

// Moves the main window's placement between a UserSettings value and a QSettings store, as decimal
// text. Reading starts from the struct's defaults and replaces each one that has a usable stored
// number; writing leaves out what the window state or scan mode makes unfit to keep. The two small
// helpers take bare key names, so they must be called between beginGroup and endGroup.
int read_number(QSettings& settings, const char* name, int fallback)
{
    bool ok = false;
    // A missing key gives an empty string, which toInt refuses like other text that is no whole
    // number: " 1200 " reads as 1200, "12.5" gives the fallback.
    const int value = settings.value(QLatin1String(name)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void write_number(QSettings& settings, const char* name, int value)
{
    settings.setValue(QLatin1String(name), QString::number(value));
}

}  // namespace

std::unique_ptr<QSettings> open_user_settings()
{
    return std::make_unique<QSettings>(QString::fromLatin1(settings_organization),
                                       QString::fromLatin1(settings_application));
}

UserSettings read_user_settings(QSettings& settings)
{
    // ViewMode stays empty here, so writing this value back leaves a stored ViewMode alone.
    UserSettings v;
    settings.beginGroup(QStringLiteral("Settings"));
    v.MainWindowState = read_number(settings, "MainWindowState", v.MainWindowState);
    v.MainLeft = read_number(settings, "MainLeft", v.MainLeft);
    v.MainTop = read_number(settings, "MainTop", v.MainTop);
    v.MainWidth = read_number(settings, "MainWidth", v.MainWidth);
    v.MainHeight = read_number(settings, "MainHeight", v.MainHeight);
    v.SplitterLeft = read_number(settings, "SplitterLeft", v.SplitterLeft);
    v.ListViewHeaderWidth1 = read_number(settings, "ListViewHeaderWidth1", v.ListViewHeaderWidth1);
    v.ListViewHeaderWidth2 = read_number(settings, "ListViewHeaderWidth2", v.ListViewHeaderWidth2);
    v.ListViewHeaderWidth3 = read_number(settings, "ListViewHeaderWidth3", v.ListViewHeaderWidth3);
    settings.endGroup();
    return v;
}

void write_user_settings(QSettings& settings, const UserSettings& v, bool scan_mode)
{
    settings.beginGroup(QStringLiteral("Settings"));
    // State 1 is skipped, which keeps the state stored earlier.
    if (v.MainWindowState != 1)
        write_number(settings, "MainWindowState", v.MainWindowState);
    // When maximized (2), only the state is written and the last normal placement survives in the
    // store.
    if (v.MainWindowState == 0 && !scan_mode) {
        write_number(settings, "MainLeft", v.MainLeft);
        write_number(settings, "MainTop", v.MainTop);
        write_number(settings, "MainWidth", v.MainWidth);
        write_number(settings, "MainHeight", v.MainHeight);
        write_number(settings, "SplitterLeft", v.SplitterLeft);
        write_number(settings, "ListViewHeaderWidth1", v.ListViewHeaderWidth1);
        write_number(settings, "ListViewHeaderWidth2", v.ListViewHeaderWidth2);
        write_number(settings, "ListViewHeaderWidth3", v.ListViewHeaderWidth3);
    }
    if (v.ViewMode)
        write_number(settings, "ViewMode", *v.ViewMode);
    settings.endGroup();
    // Pushes the changes to storage now instead of waiting for the event loop or the destructor.
    settings.sync();
}

}  // namespace sendix::config

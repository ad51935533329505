// Conversion and viewing as the menus run them: convert_files, the batch
// through the TLC format to a destination, and view_selected, which imports
// what the viewer cannot read and hands the rest over in ViewList.Dat.
#pragma once

#include "conversion/converters.h"
#include "conversion/output_types.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::conversion {

class ProgressWindow;

// "0001" for 1, "0012" for 12: the batch position in working-file names.
QString batch_number(int n);
// "001" for 1: the image number of an imported file for viewing.
QString image_number(int n);
// A line of ViewList.Dat for a TLC file given by the user: the path,
// quoted when it holds a blank (the viewer splits unquoted names at blanks).
QString view_list_name(const QString& path);

class Conversion {
public:
    // `progress` lives as long as the program and is only shown and hidden.
    Conversion(widgets::Dialogs& dialogs, ProgressWindow& progress);

    Converters converters;
    QString view_exe;  // ViewExe
    // The busy pointer on and off; nothing by default.
    std::function<void(bool)> busy;
    // Starts the viewer without waiting; QProcess::startDetached by default.
    std::function<bool(const QString&, const QStringList&)> start_viewer;
    // Pending user-interface events; QCoreApplication::processEvents by default.
    std::function<void()> process_events;

    // Converts `sources` in order to `type` into `destination` (empty: each
    // file's own folder).
    void convert_files(const QStringList& sources, const OutputType& type, const QString& destination);

    // Shows `paths` in the viewer, the last one first.
    void view_selected(const QStringList& paths);

    bool running() const { return running_; }

private:
    struct BatchReport;

    void set_busy(bool on);
    void pump();
    void finish();
    void say(const QString& text, const QString& title);

    widgets::Dialogs& dialogs_;
    ProgressWindow& progress_;
    // A batch or a viewing is under way (events are processed while a
    // converter runs, so a second command could otherwise start inside it).
    bool running_ = false;
};

}  // namespace sendix::conversion

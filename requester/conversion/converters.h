// The three converter programs as the requester drives them: the converter
// kind of a file, the parameter files and command lines, and the reports of
// what kept a program from running (each said once per batch).
#pragma once

#include "config/sendix_config.h"
#include "penfile/pen_items.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::conversion {

// What a conversion is given from the configuration and the job data panel.
struct ConversionSetup {
    QString temp_folder;   // T: resolved TempDir, no trailing "/"
    QString mini_size;     // MiniSize
    QString add_hpgl_cmd;  // AddHpglCmd
    QString vector2tlc;    // the three programs' paths
    QString raster2tlc;
    QString export_exe;
    QStringList convert_types;  // [ConvertTypes] values, in order
    QString pen_file;           // the pen file chosen in the job data panel
    // Every converter run ends after this long (Sendix.ini's
    // ConverterTimeLimit); zero or less: no limit.
    int time_limit_seconds = config::default_converter_time_limit_seconds;
};

// A converter ran (whatever it wrote), or never started: its program is
// missing or not executable, or its parameter file could not be written;
// or it was ended before it was done: at the caller's request (Escape) or
// at the time limit. An ended converter leaves no output to rely on.
enum class RunOutcome { Ran, NotStarted, Stopped, TimedOut };

class Converters {
public:
    explicit Converters(widgets::Dialogs& dialogs);

    ConversionSetup setup;
    // Runs between the slices of a wait; by default the pending
    // user-interface events are processed.
    std::function<void()> between_slices;
    // Asked between the slices: true ends the running converter at once.
    std::function<bool()> stop_requested;

    // A batch or a viewing starts: every report may be shown once again.
    void start_batch() { reported_.clear(); }

    // "R", "V" or empty, from the input type table. A value with fewer than
    // two blanks cannot name an extension: it is passed over and reported.
    QString kind_of(const QString& name);

    RunOutcome vector_to_tlc(const QString& source, const QString& tlc);
    RunOutcome raster_to_tlc(const QString& source, const QString& tlc);
    RunOutcome tlc_to_raster(const QString& tlc, const QString& output, const QString& code);

    // The raster or vector importer by kind; an empty kind imports nothing.
    RunOutcome import(const QString& kind, const QString& source, const QString& tlc);

    // The exact parameter lines (with their CR LF), for the writers and tests.
    QString vector_parameter_line(const QString& source, const QString& tlc);
    QString export_parameter_line(const QString& tlc, const QString& output, const QString& code) const;

private:
    RunOutcome run(const QString& program, const QStringList& arguments);
    bool write_parameter_file(const QString& name, const QString& line);
    void report_once(int text_id, const QString& subject);

    widgets::Dialogs& dialogs_;
    // The borders and Calcomp values of the last pen file read in this run:
    // a conversion without a readable pen file takes them.
    penfile::PenBorderValues last_borders_;
    std::set<QString> reported_;
};

}  // namespace sendix::conversion

// The run's pen tables: the table in memory, the chosen table (LastPen) and
// the pen file in use, and loading a file into memory with the messages a
// user sees. One of these lives in the Session for the whole run.
#pragma once

#include "penfile/pen_table.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::pens {

struct PenTables {
    penfile::PenTable table;
    QString chosen;  // full path of the chosen pen file (LastPen)
    QString in_use;  // the pen file a submission copies with the job
    // Pen numbers the configuration makes opaque whenever a file is loaded.
    std::vector<int> opaque_pens;

    // The folder of the chosen table.
    QString folder() const;

    // Reads `path` into memory. Only a whole pen file is taken: it becomes
    // the chosen table and the one in use, and true is returned. An old
    // format is told "Old Pen file not supported"; a file that cannot be
    // read or ends early is told with its reason; another kind of file is
    // passed over without a message. Those leave everything as it was.
    bool load(const QString& path, widgets::Dialogs& dialogs);
    // A saved or recent job's own pen file: made the one in use and read
    // into memory as load() does (false when it could not be), while the
    // chosen table stays as it was.
    bool load_job_pens(const QString& path, widgets::Dialogs& dialogs);
    // True while a job's own pen file, not the chosen table, is in use.
    bool job_pens_in_use() const;
    // The pen file a job goes out with: a saved or recent job's own while it
    // is in use, else the table `shown` in the Pen Table box.
    QString file_for_job(const QString& shown) const { return job_pens_in_use() ? in_use : shown; }
    // After a job went out: the chosen table is in use and in memory again.
    void back_to_chosen(widgets::Dialogs& dialogs);
    // The Pen Table box can show only `shown`: a chosen table that is not
    // among them is chosen no more (nor in use), so that no job goes out
    // with a table the box does not show and LastPen is not written with it.
    void keep_to_shown(const QStringList& shown);

private:
    bool read(const QString& path, widgets::Dialogs& dialogs);
};

// The configuration's opaque pens as pen numbers (rounded; out-of-range
// ones are dropped by the loader).
std::vector<int> opaque_pen_numbers(const std::vector<double>& values);

// The path a pen table is saved under: `path` itself when its name ends in
// ".Pen" (any letter case), else `path` with ".Pen" added, so that the saved
// table is one of its folder's pen files and shows in the Pen Table box.
QString pen_file_save_path(const QString& path);

// The pen files of `folder` ("*.Pen" in any letter case), by name.
QStringList pen_files(const QString& folder);

}  // namespace sendix::pens

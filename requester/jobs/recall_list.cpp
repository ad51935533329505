// Reading the recall folder for the recall list.
#include "jobs/recall_list.h"

#include "jobfile/job_file.h"
#include "jobs/submission_strings.h"
#include "platform/string_table.h"
#include "text/date_time_text.h"

#include <QDir>
#include <QFileInfo>

namespace sendix::jobs {

// Reads a recall folder into rows and serves them to a table view. recall_rows() splits the job
// files into recent and saved by the start of their names and fills each row from the file's first
// record and its modification time. RecallJobModel holds the finished rows, so the grid shows the
// folder as it was when they were read, and path_of() leads from a row back to its file.
bool is_recent_job_file(const QString& file_name)
{
    return file_name.toUpper().startsWith(QLatin1String("RECALL"));
}

std::vector<RecallRow> recall_rows(const QString& recall_dir, bool recent)
{
    std::vector<RecallRow> rows;
    const QDir dir(recall_dir.trimmed());
    // QDir takes an empty path as the current directory, which would exist, so the empty case
    // needs its own test.
    if (recall_dir.trimmed().isEmpty() || !dir.exists())
        return rows;
    // By name, case ignored: recent jobs newest first (Recall01, Recall02, ...),
    // saved jobs alphabetically. The folder's own listing order is arbitrary.
    const QStringList names = dir.entryList({QStringLiteral("*.Job")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // The ending is checked here with case ignored, so cutting four characters below removes
        // just the extension.
        if (!name.endsWith(QLatin1String(".job"), Qt::CaseInsensitive) || is_recent_job_file(name) != recent)
            continue;
        const QString path = dir.filePath(name);
        const jobfile::JobFileRead read = jobfile::read_job_file(path.toStdString());
        if (!read.ok)
            continue;  // not a job file: nothing to load from this row
        // front() needs at least one record, so this relies on a successful read having one.
        const jobfile::JobRecord& first = read.records.front();
        RecallRow row;
        // A saved job is shown by its file name, Plan.job as Plan; a recent one by the job name in
        // its record.
        row.job_name = recent ? QString::fromStdString(first.JobName).trimmed() : name.left(name.size() - 4);
        row.requester = QString::fromStdString(first.Requester).trimmed();
        row.distribution = QString::fromStdString(first.Distribution).trimmed();
        const QDateTime modified = QFileInfo(path).lastModified();
        row.date = text::short_date_text(modified.date());
        row.time = text::medium_time_text(modified.time());
        row.path = path;
        rows.push_back(std::move(row));
    }
    return rows;
}

void RecallJobModel::set_rows(std::vector<RecallRow> rows)
{
    // The reset makes views drop their old indexes and selection, so a row has to be selected
    // again afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString RecallJobModel::path_of(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].path : QString();
}

int RecallJobModel::rowCount(const QModelIndex& parent) const
{
    // A short list is filled up to min_rows with blank rows, for which data() returns nothing. A
    // table row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : std::max(min_rows, static_cast<int>(rows_.size()));
}

int RecallJobModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant RecallJobModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const RecallRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return row.job_name;
    case 1:
        return row.requester;
    case 2:
        return row.distribution;
    case 3:
        return row.date;
    case 4:
        return row.time;
    case 5:
        return row.path;
    default:
        return {};
    }
}

QVariant RecallJobModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The headings are consecutive string-table entries in column order, so section 3 loads
    // JobNameHeading + 3. The path column gets none.
    if (section >= 0 && section < path_column)
        return platform::load_string(str::JobNameHeading + section);
    return {};
}

}  // namespace sendix::jobs

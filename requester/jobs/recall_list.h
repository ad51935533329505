// The saved and recent jobs of the recall folder, as rows of the recall list:
// a plain reading of the folder, and the Qt model the list's grid shows.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace sendix::jobs {

struct RecallRow {
    QString job_name;  // recent: the first record's JobName; saved: the file's name without ".Job"
    QString requester;
    QString distribution;
    QString date;  // the file's modification date and time
    QString time;
    QString path;  // the job file; what loading needs
};

// Recent jobs are the job files whose names begin with "RECALL" (case ignored).
bool is_recent_job_file(const QString& file_name);

// The rows of one list (recent when `recent`) from the folder's "*.Job" files
// (case ignored), ordered by file name ignoring case: recent jobs newest
// first, as their names number them (Recall01 first). Files that are not job files are left
// out; a missing folder gives no rows.
std::vector<RecallRow> recall_rows(const QString& recall_dir, bool recent);

// The recall grid's model: six columns, at least 15 rows (the rest empty).
class RecallJobModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int columns = 6;
    static constexpr int min_rows = 15;
    static constexpr int path_column = 5;

    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(std::vector<RecallRow> rows);
    const std::vector<RecallRow>& rows() const { return rows_; }
    // The job file of a grid row; empty for an empty row.
    QString path_of(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<RecallRow> rows_;
};

}  // namespace sendix::jobs

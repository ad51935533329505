// The rows of the contents list and their tag marks. A mark is only a view
// of the selected-files list: loading a folder rebuilds the marks from it,
// and tagging changes both together.
#pragma once

#include "selection/selected_files.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sendix::selection {

struct ContentsRow {
    QString name;
    QString size_text;  // " 5KB"
    QString date_text;
    bool checked = false;
};

// " 5KB": whole kilobytes, any part of one counting as one.
QString size_text(qint64 bytes);
// The modification time in the short date and long time forms.
QString modified_text(const QDateTime& modified);

// The full path of a name in a folder, without doubling the separator of "/".
QString row_path(const QString& folder, const QString& name);

// How many regular files of the folder matching the patterns have names the
// toolkit cannot represent (not valid UTF-8): Qt leaves them out of every
// listing, and a path to them could not be handed on with its real bytes.
int unlisted_file_names(const QString& folder, const QStringList& patterns);

class ContentsList {
public:
    const QString& folder() const { return folder_; }
    const std::vector<ContentsRow>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    void clear() { rows_.clear(); }

    // Fills the rows for `folder` (stored ending in "/") from its files and
    // marks those that the selected-files list holds.
    void load(const QString& folder, const QStringList& patterns, const SelectedFiles& selected);
    // The same from given rows, for callers that enumerated already.
    void set_rows(const QString& folder, std::vector<ContentsRow> rows, const SelectedFiles& selected);

    // Tags an untagged row (appending its path) or untags a tagged one
    // (removing the first matching entry; a row whose path is missing keeps
    // its mark). False when nothing changed.
    bool toggle(int row, SelectedFiles& selected);
    // Tags the untagged rows from `anchor` to `hit`, in walking order.
    void tag_range(int anchor, int hit, SelectedFiles& selected);
    void tag_all(SelectedFiles& selected);
    // Clears every mark and the whole list, files of other folders included.
    void untag_all(SelectedFiles& selected);
    // Clears the mark of the row showing `path`, if this folder shows it.
    void uncheck_path(const QString& path);

    int find_name(const QString& name) const;  // case ignored; -1 when none

    // Files of the loaded folder left out because their names are not valid
    // UTF-8 (see unlisted_file_names()).
    int unlisted() const { return unlisted_; }
    // The text that says so, the first time a folder with such names is
    // loaded; nothing afterwards, so the user is told once, not at each click.
    std::optional<QString> unlisted_notice();

private:
    void rebuild_marks(const SelectedFiles& selected);

    QString folder_;
    std::vector<ContentsRow> rows_;
    int unlisted_ = 0;
    bool told_unlisted_ = false;
};

}  // namespace sendix::selection

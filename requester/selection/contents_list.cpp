// The contents list's rows, from the folder's listing alone: names, sizes
// and dates come from the directory entries, no file is opened.
#include "selection/contents_list.h"

#include "text/date_time_text.h"
#include "selection/selection_strings.h"
#include "platform/string_table.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace sendix::selection {

// Rounds up by adding 1023 before the division: 1 and 1024 bytes give 1, 1025 gives 2048 / 1024 =
// 2. Only an empty file, or a negative size, shows 0.
QString size_text(qint64 bytes)
{
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return u' ' + QString::number(kilobytes) + QStringLiteral("KB");
}

QString modified_text(const QDateTime& modified)
{
    if (!modified.isValid())
        return {};
    const QDateTime local = modified.toLocalTime();
    return text::short_date_text(local.date()) + u' ' + text::long_time_text(local.time());
}

QString row_path(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

namespace {

// Without QDir::CaseSensitive the patterns ignore case, as the type table's
// upper-case extensions need on this file system. QDir::Files without
// QDir::System leaves out FIFOs, sockets, devices and broken links.
QFileInfoList matching_files(const QString& folder, const QStringList& patterns)
{
    // Hidden files stay out because QDir::Hidden is not asked for, and QDir::Readable drops files
    // this process may not read.
    return QDir(folder).entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot | QDir::Readable,
                                      QDir::Name | QDir::IgnoreCase);
}

}  // namespace

// Errors are collected in a code instead of thrown: a folder that cannot be opened counts 0, and a
// failure on the way ends the loop with the count reached so far.
int unlisted_file_names(const QString& folder, const QStringList& patterns)
{
    int count = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string native = entries->path().filename().native();
        const QByteArray name(native.data(), static_cast<qsizetype>(native.size()));
        // Decoding replaces bytes that are not valid UTF-8, so such a name does not encode back to
        // the same bytes.
        if (name.startsWith('.') || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;  // hidden, or a name the toolkit represents
        // An error code of its own: an entry whose type cannot be read is skipped without ending
        // the loop, which tests the other one.
        std::error_code type_error;
        // Matched on its Latin-1 reading, which keeps an ASCII extension.
        if (entries->is_regular_file(type_error) && QDir::match(patterns, platform::decode_text_line(name)))
            ++count;
    }
    return count;
}

void ContentsList::load(const QString& folder, const QStringList& patterns, const SelectedFiles& selected)
{
    std::vector<ContentsRow> rows;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    // The listing's own facts: one stat per entry, taken while listing.
    for (const QFileInfo& info : matching_files(base, patterns)) {
        ContentsRow row;
        row.name = info.fileName();
        row.size_text = size_text(info.size());
        row.date_text = modified_text(info.lastModified());
        rows.push_back(std::move(row));
    }
    unlisted_ = unlisted_file_names(base, patterns);
    // Comes last because it marks the new rows from the selected files; it also stores the folder
    // that unlisted_notice() names.
    set_rows(base, std::move(rows), selected);
}

std::optional<QString> ContentsList::unlisted_notice()
{
    if (unlisted_ == 0 || told_unlisted_)
        return std::nullopt;
    // Neither load() nor clear() resets this, so the notice appears once in the life of the list,
    // whichever folder comes next.
    told_unlisted_ = true;
    return platform::load_string(str::UnlistedNames) + u'\n' + folder_;
}

void ContentsList::set_rows(const QString& folder, std::vector<ContentsRow> rows, const SelectedFiles& selected)
{
    // The folder must be stored before the marks are rebuilt, as rebuild_marks() compares every
    // entry's folder part with it, closing "/" included.
    folder_ = folder.endsWith(u'/') ? folder : folder + u'/';
    rows_ = std::move(rows);
    rebuild_marks(selected);
}

// Starts from no marks and looks up each selected path: "/jobs/a.plt" splits into "/jobs/" and
// "a.plt", and only a folder part equal to folder_, case ignored, goes on to find_name(). An entry
// without a row here is left in the selected files and marks nothing.
void ContentsList::rebuild_marks(const SelectedFiles& selected)
{
    for (ContentsRow& row : rows_)
        row.checked = false;
    for (const QString& entry : selected.entries()) {
        const qsizetype slash = entry.lastIndexOf(u'/');
        if (slash < 0)
            continue;
        if (entry.left(slash + 1).compare(folder_, Qt::CaseInsensitive) != 0)
            continue;
        const int row = find_name(entry.mid(slash + 1));
        if (row >= 0)
            rows_[row].checked = true;
    }
}

// With the rows "a.plt" and "A.PLT", asking for "A.PLT" gives row 1, while "A.Plt" matches neither
// exactly and gives row 0. That is why the exact pass must finish before the second one begins.
int ContentsList::find_name(const QString& name) const
{
    // Names that differ only in case are different files here: the exact
    // name wins, the first one matching with case ignored comes next.
    for (int i = 0; i < count(); ++i) {
        if (rows_[i].name == name)
            return i;
    }
    for (int i = 0; i < count(); ++i) {
        if (rows_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ContentsList::toggle(int row, SelectedFiles& selected)
{
    if (row < 0 || row >= count())
        return false;
    ContentsRow& r = rows_[row];
    const QString path = row_path(folder_, r.name);
    // The mark alone decides between adding and removing; the list is not asked first whether it
    // holds the path. Marks out of step with it would lead to double entries.
    if (!r.checked) {
        selected.append(path);
        r.checked = true;
        return true;
    }
    // The list goes first, so that the mark is cleared only once the entry is really gone.
    if (!selected.remove_path(path))
        return false;
    r.checked = false;
    return true;
}

void ContentsList::tag_range(int anchor, int hit, SelectedFiles& selected)
{
    if (anchor < 0 || anchor >= count() || hit < 0 || hit >= count())
        return;
    const int step = hit < anchor ? -1 : 1;
    // The end test stands at the bottom so that `hit` itself is tagged, also when it equals
    // `anchor`. Anchor 5 and hit 3 append rows 5, 4 and 3 in that order; rows already tagged keep
    // their place in the list.
    for (int i = anchor;; i += step) {
        ContentsRow& r = rows_[i];
        if (!r.checked) {
            selected.append(row_path(folder_, r.name));
            r.checked = true;
        }
        if (i == hit)
            break;
    }
}

// Skipping the checked rows avoids double entries; the new paths follow the existing ones in row
// order.
void ContentsList::tag_all(SelectedFiles& selected)
{
    for (ContentsRow& r : rows_) {
        if (!r.checked) {
            selected.append(row_path(folder_, r.name));
            r.checked = true;
        }
    }
}

void ContentsList::untag_all(SelectedFiles& selected)
{
    for (ContentsRow& r : rows_)
        r.checked = false;
    selected.clear();
}

// Changes the mark only. The caller has to take the path out of the selected files itself, or the
// next load() marks the row again.
void ContentsList::uncheck_path(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path.left(slash + 1).compare(folder_, Qt::CaseInsensitive) != 0)
        return;
    const int row = find_name(path.mid(slash + 1));
    if (row >= 0)
        rows_[row].checked = false;
}

}  // namespace sendix::selection

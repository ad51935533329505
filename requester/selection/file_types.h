// The file type filter and the converter kind, both built from the values of
// the [ConvertTypes] section ("HPGL PLT V": label, extension, more words,
// kind as the last character).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::selection {

struct FileTypeEntry {
    QString text;     // "HPGL  (*.PLT)"
    QString pattern;  // "*.PLT", or several joined with ";"
};

// The extension word of a value: its second word, trimmed ("PS PS V" gives
// "PS", "TIFF TIFF R" gives "TIFF"); empty without a blank. The filter's
// pattern and the converter kind both read it.
QString extension_word(const QString& convert_type);

// One entry per value, its pattern "*." and the extension word, and the
// closing "All" entry, whose pattern joins the
// others. Without any value "All" matches every file.
std::vector<FileTypeEntry> file_type_entries(const QStringList& convert_types,
                                             const QString& all_label = QStringLiteral("All"));

// The patterns of an entry as a name filter list.
QStringList pattern_list(const QString& pattern);

// The File Type box's model: its entries and the one chosen, "All" at first.
class FileTypeFilter {
public:
    void set_types(const QStringList& convert_types, const QString& all_label);
    const std::vector<FileTypeEntry>& entries() const { return entries_; }
    int chosen() const { return chosen_; }
    // False, changing nothing, for an index that is no entry.
    bool choose(int index);
    // The name patterns the contents list shows: the chosen entry's.
    QStringList patterns() const;

private:
    std::vector<FileTypeEntry> entries_ = file_type_entries({});
    int chosen_ = 0;
};

// "R", "V" or empty: the kind of the first value whose extension word matches
// the name's extension ("?" in the word matches any character or none at its end).
QString convert_kind(const QStringList& convert_types, const QString& name);

}  // namespace sendix::selection

/*
 * Turns the configured converter values into file name patterns and finds the converter kind for a
 * file name. Both read the extension through extension_word(), so the filter and the kind agree on
 * where it stands. FileTypeFilter keeps the entries and the chosen index, and its patterns go to
 * the folder listing; convert_kind() does not depend on that choice.
 */
#include "selection/file_types.h"

namespace sendix::selection {

QString extension_word(const QString& convert_type)
{
    const qsizetype first = convert_type.indexOf(u' ');
    if (first < 0)
        return {};
    const qsizetype second = convert_type.indexOf(u' ', first + 1);
    // "HPGL PLT V" has blanks at 4 and 8, so 3 characters from 5 on give "PLT". Without a second
    // blank, -1 takes the rest.
    return convert_type.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
}

std::vector<FileTypeEntry> file_type_entries(const QStringList& convert_types, const QString& all_label)
{
    std::vector<FileTypeEntry> entries;
    QStringList patterns;
    for (const QString& value : convert_types) {
        const qsizetype blank = value.indexOf(u' ');
        const QString label = blank < 0 ? value : value.left(blank);
        const QString pattern = QStringLiteral("*.") + extension_word(value);
        entries.push_back({label + QStringLiteral("  (") + pattern + u')', pattern});
        patterns << pattern;
    }
    // The "(*.*)" of the label is only shown; the pattern is the joined one, such as "*.PLT;*.PS".
    const QString all = patterns.isEmpty() ? QStringLiteral("*") : patterns.join(u';');
    entries.push_back({all_label + QStringLiteral("  (*.*)"), all});
    return entries;
}

QStringList pattern_list(const QString& pattern)
{
    return pattern.split(u';', Qt::SkipEmptyParts);
}

void FileTypeFilter::set_types(const QStringList& convert_types, const QString& all_label)
{
    entries_ = file_type_entries(convert_types, all_label);
    // "All" is the last entry and is there even without values, so the index is valid for
    // patterns().
    chosen_ = static_cast<int>(entries_.size()) - 1;
}

bool FileTypeFilter::choose(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    chosen_ = index;
    return true;
}

QStringList FileTypeFilter::patterns() const
{
    return pattern_list(entries_[static_cast<std::size_t>(chosen_)].pattern);
}

namespace {

bool extension_matches(const QString& word, const QString& extension)
{
    if (word == extension)
        return true;
    if (!word.contains(u'?'))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == u'?')
            continue;
        // "PS?" accepts "PS", as the "?" is skipped before the length is tested, but not "PT".
        if (i >= extension.size() || word[i] != extension[i])
            return false;
    }
    return true;
}

}  // namespace

QString convert_kind(const QStringList& convert_types, const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    // Cutting the folders off first keeps a dot in a folder name from passing as the extension's.
    const QString file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : file.mid(dot + 1).trimmed().toUpper();
    for (const QString& value : convert_types) {
        // Such a value has an empty extension word, which would match every name without an
        // extension.
        if (!value.contains(u' '))
            continue;
        if (extension_matches(extension_word(value).toUpper(), extension))
            return value.right(1).toUpper();
    }
    return {};
}

}  // namespace sendix::selection

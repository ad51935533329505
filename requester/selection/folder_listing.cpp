// Folder listings from the directory entries alone.
#include "selection/folder_listing.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace sendix {

FolderOrder::FolderOrder()
{
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

bool FolderOrder::operator()(const QString &a, const QString &b) const
{
    const int order = collator_.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

FolderListing list_folders(const QString &folder)
{
    namespace fs = std::filesystem;
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code type_error;
        // The type comes with the entry; only a link is followed, by stat.
        if (!entries->is_directory(type_error))
            continue;
        const std::string native = entries->path().filename().native();
        const QByteArray raw(native.data(), static_cast<qsizetype>(native.size()));
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            continue;
        listing.names << name;
    }
    listing.ok = !error;
    std::sort(listing.names.begin(), listing.names.end(), FolderOrder());
    return listing;
}

void FolderLister::list(const QString &folder)
{
    FolderListing listing = list_folders(folder);
    emit listed(folder, listing.names, listing.ok);
}

} // namespace sendix

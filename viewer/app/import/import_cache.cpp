// Cache names, the pages of a conversion, and trimming to the limit.
#include "viewer/app/import/import_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvina::import {

namespace fs = std::filesystem;

namespace {

// FNV-1a over the key's bytes: names, not security.
std::uint64_t key_hash(const std::string& key)
{
    std::uint64_t hash = 14695981039346656037ull;
    // Taken as unsigned char so that bytes above 127, as in UTF-8 names, are not sign-extended
    // into the upper bits of the hash.
    for (const unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Drops the last four characters, the length of ".tlc", without checking what they are; a name of
// four characters or fewer comes back whole.
std::string stem_of(const std::string& first_page)
{
    return first_page.size() > 4 ? first_page.substr(0, first_page.size() - 4) : first_page;
}

// stem.tlc, then stem1.tlc, stem2.tlc ... while they exist.
std::vector<std::string> pages_of(const std::string& first_page)
{
    std::vector<std::string> pages;
    std::error_code error;
    if (!fs::is_regular_file(first_page, error))
        return pages;
    pages.push_back(first_page);
    const std::string stem = stem_of(first_page);
    // The numbering must have no gap: with stem.tlc, stem1.tlc and stem3.tlc present, the list
    // ends after stem1.tlc.
    for (int n = 1;; ++n) {
        const std::string page = stem + std::to_string(n) + ".tlc";
        if (!fs::is_regular_file(page, error))
            break;
        pages.push_back(page);
    }
    return pages;
}

}  // namespace

std::string default_cache_folder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute XDG_CACHE_HOME counts; an unset, empty or relative one falls through to
    // HOME.
    if (cache && *cache == '/')
        return std::string(cache) + "/corvina";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/corvina";
}

Import_Cache::Import_Cache(std::string folder, std::uint64_t limit_bytes)
    : folder_(std::move(folder)), limit_(limit_bytes)
{
}

std::string Import_Cache::first_page_for(const std::string& source) const
{
    std::error_code error;
    // Made absolute but links are not resolved, so one drawing reached by two paths gets two cache
    // names.
    const fs::path absolute = fs::absolute(source, error);
    struct stat info { };
    if (error || ::stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // The zero bytes keep neighbouring fields apart: without them, path "a1" with size 2 and path
    // "a" with size 12 would both begin "a12". The status change time stands beside the
    // modification time because a tool can set the latter back after changing the contents.
    const std::string key = absolute.string() + '\0' + std::to_string(info.st_size) + '\0' +
                            std::to_string(info.st_ctim.tv_sec) + '.' + std::to_string(info.st_ctim.tv_nsec) + '\0' +
                            std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    char name[32];
    // Zero-padded to 16 digits, so each stem has the same length and a page number after it cannot
    // be mistaken for part of another stem. With ".tlc" and the closing zero it needs 21 of the 32
    // bytes.
    std::snprintf(name, sizeof name, "%016llx.tlc", static_cast<unsigned long long>(key_hash(key)));
    return folder_ + "/" + name;
}

std::vector<std::string> Import_Cache::cached_pages(const std::string& first_page) const
{
    std::vector<std::string> pages = pages_of(first_page);
    std::error_code error;
    // The modification time serves as the time of last use, which trim() sorts by. A failure to
    // set it is ignored, since the page can still be shown.
    for (const std::string& page : pages)
        fs::last_write_time(page, fs::file_time_type::clock::now(), error);
    return pages;
}

void Import_Cache::remove_pages(const std::string& first_page) const
{
    std::error_code error;
    // The whole list is built before the first removal; looking for pages while deleting them
    // would not work, as the search begins with the first page.
    for (const std::string& page : pages_of(first_page))
        fs::remove(page, error);
}

void Import_Cache::trim(const std::string& keep) const
{
    struct Entry {
        fs::path path;
        std::uint64_t bytes;
        fs::file_time_type used;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code error;
    const std::string keep_stem = keep.empty() ? std::string() : fs::path(stem_of(keep)).filename().string();
    // With the error argument, a folder that cannot be opened gives an empty walk, and nothing is
    // trimmed.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".tlc")
            continue;
        const std::uint64_t bytes = entry.file_size(error);
        // Spared pages count towards the total although they are not candidates, so older files
        // make room for them. With a limit of 10, spared pages of 4 and others of 3 (oldest) and
        // 5, the total is 12; removing the 3 leaves 9 and the loop below stops.
        total += bytes;
        // The pages just made stay, whatever the limit.
        if (!keep_stem.empty() && entry.path().filename().string().rfind(keep_stem, 0) == 0)
            continue;
        entries.push_back({entry.path(), bytes, entry.last_write_time(error)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= limit_)
            break;
        // Only what was really removed is taken off; after a failure the next oldest file is
        // tried.
        if (fs::remove(entry.path, error))
            total -= entry.bytes;
    }
}

}  // namespace corvina::import

// The cache of converted drawings: TLC files in the user's cache folder
// ($XDG_CACHE_HOME/corvina, else ~/.cache/corvina), one stem per source
// keyed by its absolute path, size and change time, so a changed file is
// converted again and an unchanged one never twice. Pages beyond the first
// sit beside it as the converters name them (stem.tlc, stem1.tlc, ...). The
// cache is bounded in bytes: after each conversion the files used longest
// ago go first (a file is touched when it is used). Plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvina::import {

// $XDG_CACHE_HOME/corvina, else $HOME/.cache/corvina.
std::string default_cache_folder();

class Import_Cache {
public:
    // 2 GiB unless told otherwise.
    static constexpr std::uint64_t default_limit = std::uint64_t{2} << 30;
    explicit Import_Cache(std::string folder, std::uint64_t limit_bytes = default_limit);

    const std::string& folder() const { return folder_; }
    // The first page's path for source as it is now ("" when it cannot be
    // read): <folder>/<16 hex digits>.tlc.
    std::string first_page_for(const std::string& source) const;
    // The pages a conversion left for that first page, in order; empty when
    // none is cached. Marks them used.
    std::vector<std::string> cached_pages(const std::string& first_page) const;
    // Removes every page of first_page (a cancelled or failed conversion).
    void remove_pages(const std::string& first_page) const;
    // Removes the files used longest ago until the folder's TLC files take
    // at most the limit; keep (a first page) and its pages are spared.
    void trim(const std::string& keep = {}) const;

private:
    std::string folder_;
    std::uint64_t limit_;
};

}  // namespace corvina::import

// A pull-down list of requesters or distributions: its entries in order,
// each with a password of its own (blank for a free entry), and the two
// fixed items the list shows after them.
#pragma once

#include "config/sendix_config.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::prompts {

// Passwords compare without regard to letter case and outer blanks.
bool same_password(const QString& typed, const QString& password);

class PullDownList {
public:
    PullDownList() = default;
    explicit PullDownList(std::vector<config::PullDownEntry> entries);

    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<config::PullDownEntry>& entries() const { return entries_; }

    // The list's items: every entry padded with blanks to its 30 characters,
    // then "Add Entry" and "Remove Entry".
    QStringList items() const;
    // The items' indexes of the two fixed items.
    int add_item() const { return size(); }
    int remove_item() const { return size() + 1; }

    // Whether entry `index` needs no password.
    bool is_free(int index) const;
    bool password_fits(int index, const QString& typed) const;

    // Appends an entry (duplicates are allowed); both texts are cut to 30 characters.
    void add(const QString& entry, const QString& password);
    // Removes entry `index` with its password: the later entries keep theirs.
    void remove(int index);

private:
    std::vector<config::PullDownEntry> entries_;
};

}  // namespace sendix::prompts

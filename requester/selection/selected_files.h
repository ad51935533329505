// The ordered list of files that make up the request, with its order
// commands. The list widget only shows this.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sendix::selection {

class SelectedFiles {
public:
    const QStringList& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    bool empty() const { return entries_.isEmpty(); }
    // The selected entry's index, or -1 for none.
    int current() const { return current_; }
    void set_current(int index) { current_ = (index >= 0 && index < count()) ? index : -1; }

    void append(const QString& path) { entries_.append(path); }
    void clear()
    {
        entries_.clear();
        current_ = -1;
    }
    // Removes the first entry equal to `path` with case ignored; false when none is.
    bool remove_path(const QString& path);

    // The order commands: each leaves everything alone where its edge rule says so.
    void move_up_one();
    void move_down_one();
    void move_to_top();
    void move_to_bottom();
    void reverse();  // clears the selection
    // The removed path, when an entry was selected.
    std::optional<QString> remove_current();

    // Appends the dropped paths whose kind is known and that are not already
    // in the list (exact comparison); returns how many were added.
    int add_dropped(const QStringList& paths, const std::function<bool(const QString&)>& listed_type);

private:
    void move(int from, int to);

    QStringList entries_;
    int current_ = -1;
};

}  // namespace sendix::selection

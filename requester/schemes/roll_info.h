// The roll status line: the first line of RollInfo.Dat in the current
// printer's status folder, written by the print server.
#pragma once

#include <QString>

#include <optional>

namespace sendix::schemes {

struct RollInfo {
    enum class State {
        Found,       // `line` holds the first line, trimmed (may be empty)
        NotFound,    // no status folder or no RollInfo.Dat in it
        Unreadable,  // there but could not be read now: keep what is shown
    };
    State state = State::NotFound;
    QString line;
};

RollInfo read_roll_info(const QString& status_folder);

}  // namespace sendix::schemes

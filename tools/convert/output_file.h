// Output files that appear under their name only when complete: written to a
// temporary name beside the target, renamed at the end, and removed on every
// way out before that (failure, exit, engine error, a caught signal).
#pragma once

#include <string>

namespace convert {

// How many outputs may be unfinished at once.
inline constexpr int max_unfinished_outputs = 1024;

class Output_File {
public:
    // Creates the empty temporary file beside target; fails when the folder
    // cannot take it.
    explicit Output_File(std::string target);
    // Removes the temporary file unless commit() ran.
    ~Output_File();
    Output_File(const Output_File&) = delete;
    Output_File& operator=(const Output_File&) = delete;

    const std::string& target() const { return target_; }
    // Where to write meanwhile.
    const std::string& temporary() const { return temporary_; }
    // Renames the temporary file to the target (replacing an older one);
    // fails when the rename does.
    void commit();

private:
    std::string target_;
    std::string temporary_;
    int slot_ = -1;
};

// Removes every temporary file not yet committed. Safe in a signal handler:
// it only calls unlink on names kept in fixed buffers.
void remove_unfinished_outputs_now();

}  // namespace convert

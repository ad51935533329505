// The viewer's document: the path of one open TLC file. Opening validates the
// file through a display object, which is then let go; each view opens the
// file again through its own display. Documents are never written.
#pragma once

#include <string>

namespace document {

enum class Open_Result {
    ok,
    // The file cannot be opened for reading; message() says why.
    cannot_open,
    // The file opened but is not a TLC file the viewer can show; message()
    // holds "\"<path>\" is not a valid TLC file".
    not_tlc,
};

class Corvina_Doc {
public:
    // Opens and validates path; on anything but ok the document holds no path.
    Open_Result open_document(const std::string& path);
    // The path of the open file, "" when none.
    const std::string& path() const { return path_; }
    bool is_open() const { return !path_.empty(); }
    // The text to show the user after a failed open.
    const std::string& message() const { return message_; }
    // Storing is not supported: there is nothing to save.
    static constexpr bool can_save() { return false; }

private:
    std::string path_;
    std::string message_;
};

// The message box text for a file that is not a TLC file.
std::string not_tlc_message(const std::string& path);

}  // namespace document

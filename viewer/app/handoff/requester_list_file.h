// The one-entry list file the viewer hands to the requester: a new file
// "@@CVname<unique>.fnl" in the temporary folder holding the drawing's path,
// alive exactly as long as this object.
#pragma once

#include <cstddef>
#include <string>

namespace corvina::handoff {

class Requester_List_File {
public:
    // The requester and older tools keep a full file name in 260 bytes with
    // its terminating zero.
    static constexpr std::size_t max_name_bytes = 259;
    static constexpr const char* prefix = "@@CVname";
    static constexpr const char* extension = ".fnl";

    // Creates the file in folder and writes document_path into it, byte for
    // byte and without a line end. It is made exclusively, so an existing
    // file or link of that name is never followed or replaced (another name
    // is tried instead). On failure no file is left and error() says why.
    Requester_List_File(const std::string& folder, const std::string& document_path);
    // Removes the file (every way out of a hand-off ends here).
    ~Requester_List_File();
    Requester_List_File(const Requester_List_File&) = delete;
    Requester_List_File& operator=(const Requester_List_File&) = delete;

    bool valid() const { return !path_.empty(); }
    // The file's full name; empty when it could not be made.
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Removes the file now; nothing when there is none.
    void remove();

private:
    std::string path_;
    std::string error_;
};

}  // namespace corvina::handoff

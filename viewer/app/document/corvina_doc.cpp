// Opening a document: the file must open for reading, and a display object
// must accept it as a TLC file it can show.
#include "viewer/app/document/corvina_doc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "viewer/app/display/screen_display.h"

namespace document {

std::string not_tlc_message(const std::string& path) { return "\"" + path + "\" is not a valid TLC file"; }

Open_Result Corvina_Doc::open_document(const std::string& path)
{
    path_.clear();
    message_.clear();
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        message_ = "Cannot open \"" + path + "\": " + std::strerror(errno);
        return Open_Result::cannot_open;
    }
    std::fclose(probe);
    // Validation only: the display goes again at once, and with it the file.
    {
        display::Screen_Display check;
        static_cast<void>(check.open_from_name(path.c_str()));
        if (!check.has_main_reader()) {
            message_ = not_tlc_message(path);
            return Open_Result::not_tlc;
        }
    }
    path_ = path;
    return Open_Result::ok;
}

}  // namespace document

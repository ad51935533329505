// Opening and closing a TLC file for reading, main image and miniview.
#include "viewer/engine/tlc_file.h"

namespace engine {

namespace {

// Both texts reach users through the tools' messages and tests compare
// them; keep them as they are.
constexpr const char* open_context = "Opening TLC file";
constexpr const char* unreadable_header = "unreadable header";

}  // namespace

Tlc_File::~Tlc_File()
{
    close();
}

Tlc_Open_Status Tlc_File::open(const char* path, support::Error_Handler handler)
{
    close();
    problem_ = nullptr;
    Open_File file(path, "rb", open_context, handler);
    if (!file)
        return Tlc_Open_Status::cannot_open;
    image_.file = File_Ref{file.get(), 0};
    if (image_.read_header() != 0) {
        problem_ = image_.problem ? image_.problem : unreadable_header;
        image_.file = File_Ref{};
        return Tlc_Open_Status::not_tlc;
    }
    file_ = std::move(file);
    return Tlc_Open_Status::ok;
}

Tlc_Open_Status Tlc_File::open_miniview()
{
    problem_ = nullptr;
    miniview_.end_read();
    if (!has_miniview())
        return Tlc_Open_Status::no_miniview;
    miniview_.file = File_Ref{file_.get(), image_.miniview};
    if (miniview_.read_header() != 0) {
        problem_ = miniview_.problem ? miniview_.problem : unreadable_header;
        return Tlc_Open_Status::not_tlc;
    }
    return Tlc_Open_Status::ok;
}

void Tlc_File::close()
{
    miniview_.end_read();
    image_.end_read();
    miniview_.file = File_Ref{};
    image_.file = File_Ref{};
    file_.close();
}

const char* Tlc_File::path() const
{
    return is_open() ? File_List::name(file_.get()) : "";
}

}  // namespace engine

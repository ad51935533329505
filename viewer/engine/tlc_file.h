// One TLC file opened for reading: the file, its main image's header and
// tile table, and on request its miniview's. Viewer documents and tools open
// TLC files through it; a file that is not a TLC file is a result, not an end.
#pragma once

#include <cstdint>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/error_report.h"

namespace engine {

enum class [[nodiscard]] Tlc_Open_Status : std::uint8_t{
    ok,
    // The file could not be opened; File_List reported why to the handler.
    cannot_open,
    // The header or table cannot describe a real image; problem() says why.
    not_tlc,
    // The main image's header names no miniview.
    no_miniview,
};

class Tlc_File {
public:
    Tlc_File() = default;
    // Ends reading and closes, as close() does.
    ~Tlc_File();
    // The stores keep the file's handle, and the table rows are the stores'
    // own: neither may be copied or moved.
    Tlc_File(const Tlc_File&) = delete;
    Tlc_File& operator=(const Tlc_File&) = delete;

    // Opens path read-only and reads the main image's header and table; a
    // failed open reports through handler (the current one when null). On
    // anything but ok nothing stays open. An open file is closed first.
    Tlc_Open_Status open(const char* path, support::Error_Handler handler = nullptr);
    // Reads the miniview's header and table into miniview(); not_tlc (with
    // problem() set) when they cannot describe a real image.
    Tlc_Open_Status open_miniview();
    // Ends reading of both images and closes the file; nothing when closed.
    void close();

    bool is_open() const { return static_cast<bool>(file_); }
    bool has_miniview() const { return is_open() && image_.miniview >= 0; }
    File_Handle file() const { return file_.get(); }
    // The path the file was opened with, "" when closed.
    const char* path() const;
    Tlc_Store& image() { return image_; }
    const Tlc_Store& image() const { return image_; }
    // Valid once open_miniview returned ok.
    Tlc_Store& miniview() { return miniview_; }
    const Tlc_Store& miniview() const { return miniview_; }
    // Why the last open or open_miniview returned not_tlc; null otherwise.
    const char* problem() const { return problem_; }

private:
    Open_File file_;
    Tlc_Store image_;
    Tlc_Store miniview_;
    const char* problem_ = nullptr;
};

}  // namespace engine

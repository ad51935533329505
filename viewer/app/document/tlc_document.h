// The viewer's document: one TLC file, opened once, with its main image and
// its miniview. Every window on the file (image views, bird's-eye windows)
// and printing borrow these from the one document; nothing writes the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_store.h"

namespace corvina::document {

enum class Open_Result {
    ok,
    // The file cannot be opened for reading; message() says why.
    cannot_open,
    // The file opened but is not a TLC file the viewer can show; message()
    // holds "\"<path>\" is not a valid TLC file".
    not_tlc,
};

// The side of the tiles that can be turned: Rotate and Mirror need a file
// stored in 512 x 512 tiles; every tile size the format allows is shown.
inline constexpr std::int32_t turning_tile_side = 512;

// Which file a path named when it was looked at: a file replaced by another
// (a new one renamed over it) has another inode; one rewritten in place keeps
// its inode and changes its size or time.
struct File_Identity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    friend bool operator==(const File_Identity&, const File_Identity&) = default;
    bool same_inode(const File_Identity& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

// The identity of the file at path now.
File_Identity identity_of(const std::string& path);

class Tlc_Document {
public:
    Tlc_Document() = default;
    ~Tlc_Document();
    // The stores are borrowed by address: a document is neither copied nor moved.
    Tlc_Document(const Tlc_Document&) = delete;
    Tlc_Document& operator=(const Tlc_Document&) = delete;

    // Opens path read-only and reads the main image's header and table, then
    // the miniview's. On anything but ok nothing stays open and message()
    // says why. An open document is closed first.
    Open_Result open(const std::string& path);
    // The same for a TLC image starting at base in a file the caller keeps
    // open and closes after the document; path() is then "".
    Open_Result open_handle(engine::File_Handle file, std::int64_t base);
    void close();
    // A new document opened on path; shared by whoever shows or prints it.
    // Not open (message() says why) when the open failed.
    static std::shared_ptr<Tlc_Document> opened(const std::string& path);

    bool is_open() const { return image_ != nullptr; }
    // The path the file was opened with, "" when none.
    const std::string& path() const { return path_; }
    // The text to show the user after a failed open.
    const std::string& message() const { return message_; }

    // The main image, its tile geometry set; null when closed.
    engine::Tlc_Store* image() const { return image_; }
    // The stored miniview when the file has one the viewer can show (each
    // main tile reduced to a piece that fits one of its tiles); null
    // otherwise.
    engine::Tlc_Store* miniview() const { return miniview_; }
    // The size of one main tile's piece in the miniview; (0, 0) without one.
    std::int32_t miniview_piece_width() const { return piece_width_; }
    std::int32_t miniview_piece_height() const { return piece_height_; }
    engine::File_Ref file_ref() const { return ref_; }
    // The file as it was when opened (what was read): the path may name
    // another file since, or the same file rewritten.
    const File_Identity& identity() const { return identity_; }
    // The file's size in bytes now; -1 when closed or when the file cannot
    // say (it went away underneath).
    std::int64_t file_size() const;
    // True when Rotate and Mirror can turn the tiles: the main image's and
    // the miniview's are 512 x 512.
    bool can_turn() const;

private:
    Open_Result accept(const std::string& shown_name);
    bool tiles_inside_file() const;
    void find_miniview();

    // A file opened by name; a handed file is read through the two stores.
    engine::Tlc_File file_;
    std::unique_ptr<engine::Tlc_Store> handed_image_;
    std::unique_ptr<engine::Tlc_Store> handed_miniview_;
    engine::Tlc_Store* image_ = nullptr;
    engine::Tlc_Store* miniview_ = nullptr;
    engine::File_Ref ref_{};
    std::int32_t piece_width_ = 0;
    std::int32_t piece_height_ = 0;
    File_Identity identity_;
    std::string path_;
    std::string message_;
};

// The message box text for a file that is not a TLC file.
std::string not_tlc_message(const std::string& path);

}  // namespace corvina::document

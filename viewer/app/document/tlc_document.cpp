// Opening a document: the file, the main image's header and table, and the
// miniview when it can be shown; the checks the viewer needs before any
// window is made.
#include "viewer/app/document/tlc_document.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace corvina::document {

namespace {

// A file the user picked that cannot be opened is a result to show, not the
// end of the program.
void quiet_handler(const char*, int) { }

// Rounds up for a >= 0 and b > 0: 1000 / 512 gives 1511 / 512 = 2, so a partly filled last tile
// counts.
std::int64_t ceiling_divide(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

// Must hold before the tile counts are worked out, since the tile sizes are used as divisors
// there.
bool shows_tiles(const engine::Tlc_Store& image)
{
    return image.tile_width > 0 && image.tile_height > 0 && image.width > 0 && image.height > 0;
}

bool turns(const engine::Tlc_Store& image)
{
    return image.tile_width == turning_tile_side && image.tile_height == turning_tile_side;
}

}  // namespace

// An empty path or a failed stat gives the default identity, with exists false. stat follows
// symbolic links, so the identity is that of the target.
File_Identity identity_of(const std::string& path)
{
    struct stat status { };
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return {};
    return File_Identity{true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                         static_cast<std::int64_t>(status.st_size),
                         static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::string not_tlc_message(const std::string& path)
{
    return "\"" + path + "\" is not a valid TLC file";
}

Tlc_Document::~Tlc_Document()
{
    close();
}

// The result can be dropped because is_open() and message() carry the same outcome to the caller.
std::shared_ptr<Tlc_Document> Tlc_Document::opened(const std::string& path)
{
    auto document = std::make_shared<Tlc_Document>();
    static_cast<void>(document->open(path));
    return document;
}

Open_Result Tlc_Document::open(const std::string& path)
{
    close();
    std::error_code ignored;
    // With the error code overload a path that cannot be examined does not throw; it goes on to
    // the open below, which reports the failure.
    if (std::filesystem::is_directory(path, ignored)) {
        message_ = not_tlc_message(path);
        return Open_Result::not_tlc;
    }
    // Taken before the open: a file that changes during it is seen as changed.
    identity_ = identity_of(path);
    // Cleared so that a value left by some earlier call is not reported as the reason; if the open
    // sets none, the message falls back to ENOENT.
    errno = 0;
    switch (file_.open(path.c_str(), quiet_handler)) {
    case engine::Tlc_Open_Status::ok:
        break;
    case engine::Tlc_Open_Status::cannot_open:
        message_ = "Cannot open \"" + path + "\": " + std::strerror(errno ? errno : ENOENT);
        return Open_Result::cannot_open;
    default:
        message_ = not_tlc_message(path);
        return Open_Result::not_tlc;
    }
    image_ = &file_.image();
    ref_ = engine::File_Ref{file_.file(), 0};
    path_ = path;
    return accept(path);
}

Open_Result Tlc_Document::open_handle(engine::File_Handle file, std::int64_t base)
{
    close();
    if (!file) {
        message_ = not_tlc_message("");
        return Open_Result::cannot_open;
    }
    // On this route the document owns the store but not the file. image_ is set only after the
    // header has been read, so a failure leaves is_open() false.
    handed_image_ = std::make_unique<engine::Tlc_Store>(engine::File_Ref{file, base});
    if (handed_image_->read_header() != 0) {
        handed_image_.reset();
        message_ = not_tlc_message("");
        return Open_Result::not_tlc;
    }
    image_ = handed_image_.get();
    ref_ = engine::File_Ref{file, base};
    return accept("");
}

// The last step of both ways of opening. The sizes are checked before the tile geometry is set,
// and the geometry is set before tiles_inside_file() walks the rows and columns.
Open_Result Tlc_Document::accept(const std::string& shown_name)
{
    if (!shows_tiles(*image_)) {
        // close() also clears message_ and path_, so the text is written afterwards, from the name
        // the caller passed in.
        close();
        message_ = not_tlc_message(shown_name);
        return Open_Result::not_tlc;
    }
    image_->set_tile_geometry();
    if (!tiles_inside_file()) {
        close();
        message_ = not_tlc_message(shown_name);
        return Open_Result::not_tlc;
    }
    find_miniview();
    return Open_Result::ok;
}

// Leaving early keeps miniview_ null and the piece size 0 x 0, and the document still opens. A
// negative offset means that the file has no miniview.
void Tlc_Document::find_miniview()
{
    if (image_->miniview < 0)
        return;
    engine::Tlc_Store* mini = nullptr;
    if (handed_image_) {
        // The miniview's offset counts from the start of the image, not of the file: base 1000 and
        // offset 5000 are read at 6000.
        handed_miniview_ =
            std::make_unique<engine::Tlc_Store>(engine::File_Ref{ref_.file, ref_.base + image_->miniview});
        if (handed_miniview_->read_header() == 0)
            mini = handed_miniview_.get();
    } else if (file_.open_miniview() == engine::Tlc_Open_Status::ok) {
        mini = &file_.miniview();
    }
    // A miniview that cannot be shown is left out; the image still shows.
    if (!mini || !shows_tiles(*mini))
        return;
    mini->set_tile_geometry();
    // A 4000 x 3000 image in 512 tiles is 8 by 6 tiles; a 500 x 375 miniview then gives pieces of
    // 63 x 63, which fit. One 5000 wide would need pieces of 625 and is refused.
    const std::int64_t across = ceiling_divide(image_->width, image_->tile_width);
    const std::int64_t down = ceiling_divide(image_->height, image_->tile_height);
    const std::int64_t a = ceiling_divide(mini->width, across);
    const std::int64_t b = ceiling_divide(mini->height, down);
    if (a >= 1 && b >= 1 && a <= image_->tile_width && b <= image_->tile_height) {
        miniview_ = mini;
        piece_width_ = static_cast<std::int32_t>(a);
        piece_height_ = static_cast<std::int32_t>(b);
    }
}

// Also runs on a document that was never opened, as open() and the destructor call it
// unconditionally. The handed stores end their reading before they are destroyed, and the borrowed
// pointers are cleared with their owners.
void Tlc_Document::close()
{
    if (handed_miniview_)
        handed_miniview_->end_read();
    if (handed_image_)
        handed_image_->end_read();
    handed_miniview_.reset();
    handed_image_.reset();
    file_.close();
    image_ = nullptr;
    miniview_ = nullptr;
    ref_ = {};
    piece_width_ = piece_height_ = 0;
    identity_ = {};
    path_.clear();
    message_.clear();
}

bool Tlc_Document::tiles_inside_file() const
{
    // A file cut short after its table was written (or a table that points
    // past the end) would show blank paper where tiles are missing.
    const std::int64_t size = file_size();
    if (size < 0)
        return false;
    // Table offsets and lengths are in bits from base. A 1000-byte file with base 200 has 6400
    // bits: offset 6000 with length 400 just fits, length 401 does not. Entries of length 0 are
    // skipped.
    const std::int64_t bits = (size - ref_.base) * 8;
    for (std::int32_t row = 0; row < image_->tiles_down; ++row)
        for (std::int32_t column = 0; column < image_->tiles_across; ++column) {
            const engine::Tile_Location entry = image_->location(column, row);
            if (entry.length != 0 && std::int64_t{entry.offset} + entry.length > bits)
                return false;
        }
    return true;
}

// A miniview with other tile sizes blocks turning even when the main image could turn; without a
// miniview the main image decides alone.
bool Tlc_Document::can_turn() const
{
    return image_ && turns(*image_) && (!miniview_ || turns(*miniview_));
}

// Measures the whole file, base included, by seeking to its end. The stores read through the same
// handle, so the earlier position is put back afterwards.
std::int64_t Tlc_Document::file_size() const
{
    const engine::File_Handle file = ref_.file;
    if (!file)
        return -1;
    // A file that went away underneath answers -1 rather than ending the
    // program.
    const std::int64_t here = engine::File_List::tell(file, "Display file", quiet_handler);
    if (here < 0 || engine::File_List::seek(file, 0, engine::Seek_Origin::end, "Display file", quiet_handler) != 0)
        return -1;
    const std::int64_t size = engine::File_List::tell(file, "Display file", quiet_handler);
    engine::File_List::seek(file, here, engine::Seek_Origin::start, "Display file", quiet_handler);
    return size;
}

}  // namespace corvina::document

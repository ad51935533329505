// A complete TLC file from an image that arrives as bands of 1-bit lines:
// tiles of 512 x 512 written one tile row at a time, a miniview reduced on
// the way, and the file under its name only once it is complete. Memory
// holds one tile row of lines and the miniview, whatever the image's height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/convert/miniview.h"
#include "tools/convert/output_file.h"
#include "viewer/engine/tlc_store.h"

namespace convert {

inline constexpr std::int32_t tlc_tile_size = 512;

struct Band_Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t density = 0;  // pixels per inch, the same on both axes
    // Longest side of the miniview in pixels (see miniview_factor); 0 for
    // none.
    std::int32_t mini_size = 0;
};

class Tlc_Band_Writer {
public:
    // Throws convert::Failure when the image is outside the converters'
    // limits or the file cannot be created.
    Tlc_Band_Writer(const std::string& path, const Band_Image& image);
    // Without finish() nothing appears under the path.
    ~Tlc_Band_Writer();
    Tlc_Band_Writer(const Tlc_Band_Writer&) = delete;
    Tlc_Band_Writer& operator=(const Tlc_Band_Writer&) = delete;

    // Bytes of one line: (width + 7) / 8. Lines are MSB first, ink = 1.
    std::size_t line_bytes() const { return line_bytes_; }
    std::int32_t lines_written() const { return lines_written_; }
    // Takes the next count lines, stride bytes apart; bits past the width
    // are ignored. Fails when more lines come than the height.
    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride);
    // Where the caller may build the next lines in place (up to
    // lines_free() of them, line_bytes() apart) before put_band_lines.
    std::uint8_t* band_space();
    std::int32_t lines_free() const;
    void put_band_lines(std::int32_t count);
    // Writes the last tile row, the table and the miniview, then gives the
    // file its name. Fails when fewer lines came than the height.
    void finish();
    // The same without the rename: the caller commits the complete file,
    // for instance once every page of an input is complete.
    std::unique_ptr<Output_File> complete();

private:
    void write_tile_row();

    std::string path_;
    Band_Image image_;
    std::size_t line_bytes_;
    std::int32_t lines_written_ = 0;
    std::int32_t band_lines_ = 0;
    std::int32_t tile_row_ = 0;
    std::vector<std::uint8_t> band_;
    std::vector<std::uint8_t> tile_;
    std::optional<Miniview_Reducer> mini_;
    std::unique_ptr<Output_File> output_;
    engine::File_Handle file_ = nullptr;
    std::unique_ptr<engine::Tlc_Store> store_;
};

}  // namespace convert

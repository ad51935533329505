// The output formats of tlc2rast, each taking the image as lines of 1 bit
// (MSB first, ink = 1) in any number at a time, holding at most one band.
// Format codes are two letters, compared ignoring case; they are the last
// two characters of the requester's output types:
//   G4  TIFF, CCITT Group 4, strips of 512 lines
//   GT  TIFF, CCITT Group 4, tiles of 512 x 512
//   TU  TIFF, uncompressed, strips
//   PN  PNG, 1-bit grey
//   PB  PBM (binary, P4)
//   PD  PDF, one page the drawing's size holding one CCITT Group 4 image
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tlc2rast {

enum class Format { tiff_g4_strips, tiff_g4_tiles, tiff_plain, png, pbm, pdf };

struct Format_Entry {
    const char* code;
    Format format;
    const char* name;
};
inline constexpr Format_Entry formats[] = {
    {"G4", Format::tiff_g4_strips, "TIFF, CCITT Group 4 strips"},
    {"GT", Format::tiff_g4_tiles, "TIFF, CCITT Group 4 tiles of 512 x 512"},
    {"TU", Format::tiff_plain, "TIFF, uncompressed"},
    {"PN", Format::png, "PNG, 1-bit grey"},
    {"PB", Format::pbm, "PBM"},
    {"PD", Format::pdf, "PDF with one CCITT Group 4 image"},
};

// null for an unknown code.
const Format_Entry* find_format(const std::string& code);

struct Page_Size {
    std::int32_t width;
    std::int32_t height;
    std::int32_t density;  // pixels per inch
};

class Raster_Writer {
public:
    virtual ~Raster_Writer() = default;
    virtual void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) = 0;
    // Completes the file; fails (convert::fail) when it cannot be written.
    virtual void finish() = 0;
};

// Writes to path (the caller gives it its final name afterwards).
std::unique_ptr<Raster_Writer> make_writer(Format format, const std::string& path, const Page_Size& page);

std::unique_ptr<Raster_Writer> make_tiff_writer(Format format, const std::string& path, const Page_Size& page);
std::unique_ptr<Raster_Writer> make_png_writer(const std::string& path, const Page_Size& page);
std::unique_ptr<Raster_Writer> make_pbm_writer(const std::string& path, const Page_Size& page);
std::unique_ptr<Raster_Writer> make_pdf_writer(const std::string& path, const Page_Size& page);

}  // namespace tlc2rast

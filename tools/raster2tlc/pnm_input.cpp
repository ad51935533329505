// PBM, PGM and PPM files, every image of the file a page; they state no
// resolution, so pages get the default density.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/convert/program/failure.h"
#include "tools/convert/limits.h"
#include "tools/raster2tlc/pnm_reader.h"
#include "tools/raster2tlc/readers.h"

namespace raster2tlc {

namespace {

// Lets a unique_ptr close the stream on normal return and when an exception passes through.
struct File_Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Input_Kind sniff_kind(const unsigned char* bytes, std::size_t count)
{
    // TIFF states its byte order first, then 42 (classic) or 43 (BigTIFF) in that order. Each test
    // checks count first, so bytes that were not read are not looked at.
    if (count >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) && bytes[3] == 0) ||
                       (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43))))
        return Input_Kind::tiff;
    static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count >= 8 && std::memcmp(bytes, png_signature, 8) == 0)
        return Input_Kind::png;
    if (count >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return Input_Kind::pnm;
    return Input_Kind::unknown;
}

void read_pnm(const char* path, std::FILE* stream, const unsigned char* head, std::size_t head_bytes,
              convert::Page_Set& pages)
{
    // Declared before the reader, which keeps the bare pointer, so the stream outlives it.
    std::unique_ptr<std::FILE, File_Closer> file(stream);
    Pnm_Reader reader(file.get(), head, head_bytes);
    // False means either a clean end of file or a failure; problem() after the loop tells them
    // apart.
    while (reader.next_image()) {
        const int page = pages.pages() + 1;
        convert::Tlc_Band_Writer& writer =
            pages.begin_page(path, reader.width(), reader.height(), convert::default_density);
        for (std::int64_t y = 0; y < reader.height(); ++y) {
            // The line is decoded straight into the writer's band and counted only after it was
            // read whole, so the space is asked for anew each time.
            std::uint8_t* line = writer.band_space();
            if (!reader.read_line(line))
                convert::fail("%s: page %d, line %lld: %s", path, page, static_cast<long long>(y + 1),
                              reader.problem());
            writer.put_band_lines(1);
        }
        pages.end_page();
    }
    if (reader.problem())
        convert::fail("%s: %s", path, reader.problem());
}

}  // namespace raster2tlc

// The format table's look-up and the writers that need no library: PBM.
#include "tools/tlc2rast/writers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/convert/program/failure.h"

namespace tlc2rast {

// The table's codes are upper case, so folding the argument is enough: "g4" finds G4. The length
// is tested first, which keeps code[0] and code[1] in range, and the casts keep toupper from
// getting a negative value.
const Format_Entry* find_format(const std::string& code)
{
    for (const Format_Entry& entry : formats)
        if (code.size() == 2 && std::toupper(static_cast<unsigned char>(code[0])) == entry.code[0] &&
            std::toupper(static_cast<unsigned char>(code[1])) == entry.code[1])
            return &entry;
    return nullptr;
}

std::unique_ptr<Raster_Writer> make_writer(Format format, const std::string& path, const Page_Size& page)
{
    switch (format) {
    case Format::png:
        return make_png_writer(path, page);
    case Format::pbm:
        return make_pbm_writer(path, page);
    case Format::pdf:
        return make_pdf_writer(path, page);
    // The three TIFF variants share one writer, which tells them apart by format. A new Format
    // without a case of its own would end up here too.
    default:
        return make_tiff_writer(format, path, page);
    }
}

namespace {

class Pbm_Writer final : public Raster_Writer {
public:
    Pbm_Writer(const std::string& path, const Page_Size& page)
        : path_(path), line_bytes_((static_cast<std::size_t>(page.width) + 7) / 8)
    {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_)
            convert::fail("cannot create %s: %s", path.c_str(), std::strerror(errno));
        // Must come before the first output to the file, as setvbuf requires; the buffer is 1 MiB.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        // In P4 a set bit is black and rows are padded to whole bytes, just as the lines arrive,
        // so put_lines() writes them unchanged.
        std::fprintf(file_, "P4\n%d %d\n", page.width, page.height);
    }
    ~Pbm_Writer() override
    {
        if (file_)
            std::fclose(file_);
    }
    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) override
    {
        for (std::int32_t i = 0; i < count; ++i)
            if (std::fwrite(lines + static_cast<std::size_t>(i) * stride, 1, line_bytes_, file_) != line_bytes_)
                convert::fail("cannot write %s: %s", path_.c_str(), std::strerror(errno));
    }
    void finish() override
    {
        // Cleared before the close, so that the destructor does not close the file again when
        // fail() leaves by an exception.
        std::FILE* file = file_;
        file_ = nullptr;
        if (std::ferror(file) | std::fclose(file))
            convert::fail("cannot write %s: %s", path_.c_str(), std::strerror(errno));
    }

private:
    std::string path_;
    std::size_t line_bytes_;
    std::FILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_pbm_writer(const std::string& path, const Page_Size& page)
{
    return std::make_unique<Pbm_Writer>(path, page);
}

}  // namespace tlc2rast

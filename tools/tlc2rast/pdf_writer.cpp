// PDF output: one page the drawing's size (pixels / density inches), its
// content one image XObject holding the page as a CCITT Group 4 stream
// (/CCITTFaxDecode, /K -1). The page is coded by our G4 coder as the lines
// arrive and written straight into the image's stream, a bounded piece at a
// time; its length follows as an object of its own.
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/convert/g4_encoder.h"
#include "tools/tlc2rast/writers.h"

namespace tlc2rast {

namespace {

// Readers limit a page side to 14 400 units; larger drawings scale the
// unit instead (UserUnit, PDF 1.6).
constexpr double max_page_units = 14400;

// A number as PDF wants it: no exponent, no trailing zeros.
std::string pdf_number(double value)
{
    // "%.4f" always leaves a decimal point for the zeros to stop at, so whole numbers keep their
    // own zeros: 841.8900 becomes 841.89, and 600.0000 becomes 600. and then 600.
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Code gathered before it is written into the stream.
constexpr std::size_t code_piece_bytes = std::size_t{64} << 10;

class Pdf_Writer final : public Raster_Writer {
public:
    Pdf_Writer(const std::string& path, const Page_Size& page) : path_(path), page_(page), g4_(page.width)
    {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_)
            convert::fail("cannot create %s: %s", path_.c_str(), std::strerror(errno));

        const double inches_wide = static_cast<double>(page_.width) / page_.density;
        const double inches_high = static_cast<double>(page_.height) / page_.density;
        double unit = 1;
        while (std::max(inches_wide, inches_high) * 72 / unit > max_page_units)
            unit *= 2;
        const std::string width = pdf_number(inches_wide * 72 / unit);
        const std::string height = pdf_number(inches_high * 72 / unit);

        put(unit > 1 ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        begin_object(1);
        put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        begin_object(2);
        put("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
        begin_object(3);
        put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height + "]" +
            (unit > 1 ? " /UserUnit " + pdf_number(unit) : std::string()) +
            " /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>\nendobj\n");
        const std::string content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
        begin_object(4);
        put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
        begin_object(5);
        // BlackIs1 false: the stream's black runs are the ink.
        put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page_.width) + " /Height " +
            std::to_string(page_.height) + " /ColorSpace /DeviceGray /BitsPerComponent 1" +
            " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + std::to_string(page_.width) + " /Rows " +
            std::to_string(page_.height) + " /BlackIs1 false >> /Length 6 0 R >>\nstream\n");
        stream_start_ = position_;
    }

    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) override
    {
        for (std::int32_t i = 0; i < count; ++i) {
            g4_.put_line(lines + static_cast<std::size_t>(i) * stride);
            if (g4_.code().size() >= code_piece_bytes)
                put_code();
        }
    }

    void finish() override
    {
        g4_.finish();
        put_code();
        const std::uint64_t stream_bytes = position_ - stream_start_;
        put("\nendstream\nendobj\n");
        begin_object(6);
        put(std::to_string(stream_bytes) + "\nendobj\n");

        const std::uint64_t xref = position_;
        put("xref\n0 7\n0000000000 65535 f \n");
        for (std::uint64_t offset : offsets_) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010" PRIu64 " 00000 n \n", offset);
            put(entry);
        }
        put("trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        std::FILE* file = file_;
        file_ = nullptr;
        if (std::ferror(file) | std::fclose(file))
            convert::fail("cannot write %s: %s", path_.c_str(), std::strerror(errno));
    }

    ~Pdf_Writer() override
    {
        // Still set only when finish did not get as far as its own close.
        if (file_)
            std::fclose(file_);
    }

private:
    void write(const char* bytes, std::size_t count)
    {
        if (std::fwrite(bytes, 1, count, file_) != count)
            convert::fail("cannot write %s: %s", path_.c_str(), std::strerror(errno));
        position_ += count;
    }
    void put(const std::string& text) { write(text.data(), text.size()); }
    void put_code()
    {
        write(reinterpret_cast<const char*>(g4_.code().data()), g4_.code().size());
        g4_.clear();
    }
    void begin_object(int number)
    {
        offsets_.push_back(position_);
        put(std::to_string(number) + " 0 obj\n");
    }

    std::string path_;
    Page_Size page_;
    convert::G4_Encoder g4_;
    std::FILE* file_ = nullptr;
    std::uint64_t position_ = 0;
    std::uint64_t stream_start_ = 0;
    std::vector<std::uint64_t> offsets_;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_pdf_writer(const std::string& path, const Page_Size& page)
{
    return std::make_unique<Pdf_Writer>(path, page);
}

}  // namespace tlc2rast

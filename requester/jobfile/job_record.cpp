// Byte layout of the job record.
#include "jobfile/job_record.h"

#include "text/byte_text.h"

#include <bit>
#include <cstring>

namespace sendix::jobfile {
namespace {

namespace layout = job_record_layout;
using Bytes = std::array<std::uint8_t, job_record_size>;
using View = std::span<const std::uint8_t, job_record_size>;

// Maps a record to a block of fixed size and back, with each field at the offset its layout entry
// gives. The helpers cover three kinds of value: text padded with blanks, 16-bit integers and
// 32-bit reals, the numbers stored low byte first whatever the machine's own order.
// encode_job_record and decode_job_record must handle the same fields, so a field added to one
// belongs in the other too. Neither judges the values or reports an error.
void put_text(Bytes& out, layout::Field field, const std::string& text)
{
    const std::string_view cut = text::cut_at_character(text, field.width);
    // The whole field is blanked first, so a shorter text leaves blanks behind it, which get_text
    // trims. The copy relies on the cut text being no longer than the field.
    std::memset(out.data() + field.offset, ' ', field.width);
    std::memcpy(out.data() + field.offset, cut.data(), cut.size());
}

void put_u16(Bytes& out, std::size_t offset, std::uint16_t v)
{
    out[offset] = static_cast<std::uint8_t>(v & 0xFF);
    out[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The cast keeps the bit pattern, so negative values survive: -1 is stored as FF FF and get_int
// turns it back into -1.
void put_int(Bytes& out, layout::Field field, std::int16_t v)
{
    put_u16(out, field.offset, static_cast<std::uint16_t>(v));
}

void put_real(Bytes& out, layout::Field field, float v)
{
    // The bits are stored unconverted: 1.0 is 0x3F800000 and becomes the bytes 00 00 80 3F.
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        out[field.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::string get_text(View in, layout::Field field)
{
    // The view spans the full width, padding included. Blanks that ended the original text cannot
    // be told from padding and are lost with it.
    const std::string_view raw(reinterpret_cast<const char*>(in.data() + field.offset), field.width);
    return text::utf8_from_file_text(text::trim_trailing_blanks(raw));
}

std::uint16_t get_u16(View in, std::size_t offset)
{
    // Both bytes are promoted to int before the shift, so the high byte is not lost: E7 03 gives
    // 0x03E7, which is 999.
    return static_cast<std::uint16_t>(in[offset] | (in[offset + 1] << 8));
}

std::int16_t get_int(View in, layout::Field field)
{
    return static_cast<std::int16_t>(get_u16(in, field.offset));
}

float get_real(View in, layout::Field field)
{
    std::uint32_t bits = 0;
    // Each byte is widened to an unsigned 32-bit value first, since a promoted int shifted by 24
    // could run into its sign bit.
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(in[field.offset + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

}  // namespace

Bytes encode_job_record(const JobRecord& r)
{
    // Starting from zeros gives a fixed value to any byte that no field covers, so equal records
    // encode to equal bytes.
    Bytes out{};
    put_text(out, layout::JobName, r.JobName);
    put_text(out, layout::FileName, r.FileName);
    put_text(out, layout::Path, r.Path);
    put_text(out, layout::Requester, r.Requester);
    put_text(out, layout::Distribution, r.Distribution);
    put_text(out, layout::MediaType, r.MediaType);
    put_text(out, layout::Description, r.Description);
    put_text(out, layout::Kind, r.Kind);
    put_real(out, layout::Scale, r.Scale);
    put_real(out, layout::RollWidth, r.RollWidth);
    put_real(out, layout::Length, r.Length);
    put_real(out, layout::ForceScale, r.ForceScale);
    put_real(out, layout::MarginTop, r.MarginTop);
    put_real(out, layout::MarginBottom, r.MarginBottom);
    put_real(out, layout::MarginRight, r.MarginRight);
    put_real(out, layout::MarginLeft, r.MarginLeft);
    put_int(out, layout::Placement, r.Placement);
    // Provisional for a job file: JobFileWriter::commit() writes the final count over these two
    // bytes.
    put_int(out, layout::FileCount, r.FileCount);
    put_int(out, layout::Copies, r.Copies);
    put_int(out, layout::Collate, r.Collate);
    put_int(out, layout::PlotFileDPI, r.PlotFileDPI);
    put_real(out, layout::TextSize, r.TextSize);
    put_int(out, layout::TextPos, r.TextPos);
    put_real(out, layout::FoldSet, r.FoldSet);
    put_real(out, layout::PaperWidth, r.PaperWidth);
    put_real(out, layout::PaperLength, r.PaperLength);
    put_real(out, layout::PaperOption, r.PaperOption);
    put_real(out, layout::IgnoreSmaller, r.IgnoreSmaller);
    put_int(out, layout::Invert, r.Invert);
    put_int(out, layout::Mirror, r.Mirror);
    // Each reserved value takes two bytes, so element 3 lies 6 bytes into the field.
    for (std::size_t i = 0; i < r.Reserved.size(); ++i)
        put_u16(out, layout::Reserved.offset + 2 * i, static_cast<std::uint16_t>(r.Reserved[i]));
    return out;
}

// Range checks are left to implausible_job_record, so the result may hold values that no job
// allows until it has been checked.
JobRecord decode_job_record(View in)
{
    JobRecord r;
    r.JobName = get_text(in, layout::JobName);
    r.FileName = get_text(in, layout::FileName);
    r.Path = get_text(in, layout::Path);
    r.Requester = get_text(in, layout::Requester);
    r.Distribution = get_text(in, layout::Distribution);
    r.MediaType = get_text(in, layout::MediaType);
    r.Description = get_text(in, layout::Description);
    // The kind keeps its blank: a blank is a value here, not padding.
    r.Kind =
        text::utf8_from_file_text(std::string_view(reinterpret_cast<const char*>(in.data() + layout::Kind.offset), 1));
    r.Scale = get_real(in, layout::Scale);
    r.RollWidth = get_real(in, layout::RollWidth);
    r.Length = get_real(in, layout::Length);
    r.ForceScale = get_real(in, layout::ForceScale);
    r.MarginTop = get_real(in, layout::MarginTop);
    r.MarginBottom = get_real(in, layout::MarginBottom);
    r.MarginRight = get_real(in, layout::MarginRight);
    r.MarginLeft = get_real(in, layout::MarginLeft);
    r.Placement = get_int(in, layout::Placement);
    r.FileCount = get_int(in, layout::FileCount);
    r.Copies = get_int(in, layout::Copies);
    r.Collate = get_int(in, layout::Collate);
    r.PlotFileDPI = get_int(in, layout::PlotFileDPI);
    r.TextSize = get_real(in, layout::TextSize);
    r.TextPos = get_int(in, layout::TextPos);
    r.FoldSet = get_real(in, layout::FoldSet);
    r.PaperWidth = get_real(in, layout::PaperWidth);
    r.PaperLength = get_real(in, layout::PaperLength);
    r.PaperOption = get_real(in, layout::PaperOption);
    r.IgnoreSmaller = get_real(in, layout::IgnoreSmaller);
    r.Invert = get_int(in, layout::Invert);
    r.Mirror = get_int(in, layout::Mirror);
    // Read rather than skipped, so that implausible_job_record can refuse a record in which they
    // are not zero.
    for (std::size_t i = 0; i < r.Reserved.size(); ++i)
        r.Reserved[i] = static_cast<std::int16_t>(get_u16(in, layout::Reserved.offset + 2 * i));
    return r;
}

}  // namespace sendix::jobfile

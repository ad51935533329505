// The job record's bytes, checked against records assembled by hand.
#include "jobfile/job_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sendix::jobfile {
namespace {

using Bytes = std::array<std::uint8_t, 323>;

// Builds a record's bytes field by field at offsets written down here, apart
// from the code's own table.
struct HandRecord {
    Bytes bytes;
    // Bytes that no call writes stay zero, which is how the reserved tail gets its expected value.
    HandRecord() { bytes.fill(0); }
    // The value must not be longer than width, since its own length decides how much is copied.
    void text(std::size_t offset, std::size_t width, std::string_view value)
    {
        // Blanks go in first and the value over them; the other order would wipe the value out.
        std::memset(bytes.data() + offset, ' ', width);
        std::memcpy(bytes.data() + offset, value.data(), value.size());
    }
    // Low byte first: 400 is 0x0190 and is stored as 90 01. Negative numbers are passed as their
    // two's complement bits, so -1 is 0xFFFF.
    void i16(std::size_t offset, std::uint16_t v)
    {
        bytes[offset] = v & 0xFF;
        bytes[offset + 1] = v >> 8;
    }
    // Takes the float's bit pattern instead of a float, so the expected bytes do not depend on how
    // the machine stores floats. 36 is 0x42100000 and is stored as 00 00 10 42.
    void f32(std::size_t offset, std::uint32_t bits)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = (bits >> (8 * i)) & 0xFF;
    }
};

JobRecord sample_record()
{
    // Some values are picked to reveal mix-ups: 999 needs both bytes, TextPos is negative, and
    // Invert and Mirror differ so that swapping them would show.
    JobRecord r;
    r.JobName = "J0000042";
    r.FileName = "PLAN.PLT";
    r.Path = "/plots/plan.plt";
    r.Requester = "Anna";
    r.Distribution = "Site office";
    r.MediaType = "Bond";
    r.Description = "Ground floor";
    r.Kind = "V";
    r.Scale = 66.7f;
    r.RollWidth = 36.0f;
    r.Length = 48.0f;
    r.ForceScale = 50.0f;
    r.MarginTop = 0.5f;
    r.MarginBottom = 0.25f;
    r.MarginRight = 1.0f;
    r.MarginLeft = 2.0f;
    r.Placement = 3;
    r.FileCount = 2;
    r.Copies = 999;
    r.Collate = 1;
    r.PlotFileDPI = 400;
    r.TextSize = 0.125f;
    r.TextPos = -1;
    r.FoldSet = 1.0f;
    r.PaperWidth = 35.98f;
    r.PaperLength = 11.0f;
    r.PaperOption = 1.0f;
    r.IgnoreSmaller = 1.0f;
    r.Invert = 1;
    r.Mirror = 0;
    return r;
}

Bytes sample_bytes()
{
    // Fields follow each other without alignment gaps: the texts end at 244, so the first float
    // starts at the odd offset 245. An offset plus its width gives the next offset, as in 20 + 128
    // = 148.
    HandRecord h;
    h.text(0, 8, "J0000042");
    h.text(8, 12, "PLAN.PLT");
    h.text(20, 128, "/plots/plan.plt");
    h.text(148, 30, "Anna");
    h.text(178, 30, "Site office");
    h.text(208, 6, "Bond");
    h.text(214, 30, "Ground floor");
    h.text(244, 1, "V");
    h.f32(245, 0x42856666);  // 66.7f
    h.f32(249, 0x42100000);  // 36
    h.f32(253, 0x42400000);  // 48
    h.f32(257, 0x42480000);  // 50
    h.f32(261, 0x3F000000);  // 0.5
    h.f32(265, 0x3E800000);  // 0.25
    h.f32(269, 0x3F800000);  // 1
    h.f32(273, 0x40000000);  // 2
    h.i16(277, 3);
    h.i16(279, 2);
    h.i16(281, 999);
    h.i16(283, 1);
    h.i16(285, 400);
    h.f32(287, 0x3E000000);  // 0.125
    h.i16(291, 0xFFFF);      // -1
    h.f32(293, 0x3F800000);
    h.f32(297, 0x420FEB85);  // 35.98f
    h.f32(301, 0x41300000);  // 11
    h.f32(305, 0x3F800000);
    h.f32(309, 0x3F800000);
    h.i16(313, 1);
    h.i16(315, 0);
    // 317..322: reserved zeros
    return h.bytes;
}

TEST(JobRecord, EncodesEveryFieldAtItsOffset)
{
    const Bytes encoded = encode_job_record(sample_record());
    const Bytes expected = sample_bytes();
    // Stops at the first differing byte. Its index leads to the field in sample_bytes, where a
    // shifted layout would otherwise report nearly everything after it.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(encoded[i], expected[i]) << "byte " << i;
}

TEST(JobRecord, DecodesWhatItEncodes)
{
    // Decoding starts from the hand-made bytes and not from the encoder's output, so an error made
    // alike in both directions cannot cancel itself out.
    EXPECT_EQ(decode_job_record(sample_bytes()), sample_record());
    JobRecord empty;
    EXPECT_EQ(decode_job_record(encode_job_record(empty)), empty);
}

TEST(JobRecord, DefaultRecordIsBlankTextsAndZeros)
{
    JobRecord r;
    // Copies is set to zero so that bytes 281 and 282 also pass the zero loop below.
    r.Copies = 0;
    const Bytes encoded = encode_job_record(r);
    // The texts fill bytes 0 to 244, the last being the one-byte kind; from 245 on everything is
    // numeric or reserved.
    for (std::size_t i = 0; i < 245; ++i)
        ASSERT_EQ(encoded[i], ' ') << i;
    for (std::size_t i = 245; i < 323; ++i)
        ASSERT_EQ(encoded[i], 0) << i;
}

TEST(JobRecord, LongTextsAreCutAtACharacterBoundaryAndPadded)
{
    JobRecord r;
    r.JobName = "ABCDEFG\xC3\xBC";                         // the 2-byte character would straddle byte 8
    r.FileName = "PlaceHolderFile";                        // plain cut to 12
    r.MediaType = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // three euro signs: two fit in 6
    const Bytes encoded = encode_job_record(r);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded.data()), 8), "ABCDEFG ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded.data() + 8), 12), "PlaceHolderF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded.data() + 208), 6), "\xE2\x82\xAC\xE2\x82\xAC");
    const JobRecord back = decode_job_record(encoded);
    // The blank that replaced the half-fitting character is removed again as padding, so the text
    // reads back one character shorter than it was set.
    EXPECT_EQ(back.JobName, "ABCDEFG");
    EXPECT_EQ(back.FileName, "PlaceHolderF");
}

TEST(JobRecord, ReadingRemovesTrailingBlanksOnlyAndTakesLatin1AsSuch)
{
    HandRecord h;
    // One call blanks the whole text area, because HandRecord starts with zeros and an unused text
    // field holds blanks. The calls after it write over their own parts.
    h.text(0, 245, "");
    h.text(148, 30, "  Anna  ");
    // 0xFC followed by "l" is not valid UTF-8, so the field is read as Latin-1 and that one byte
    // becomes the two bytes C3 BC.
    h.text(178, 30, "M\xFCller");  // a record from a Latin-1 writer
    const JobRecord r = decode_job_record(h.bytes);
    EXPECT_EQ(r.Requester, "  Anna");
    EXPECT_EQ(r.Distribution, "M\xC3\xBCller");
    EXPECT_EQ(r.Kind, " ");  // a blank kind is a value, not padding
}

}  // namespace
}  // namespace sendix::jobfile

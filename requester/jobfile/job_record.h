// The 323-byte job record: one per file of a print job, read by the print
// server and the scanning program, and by the requester for saved and recent jobs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sendix::jobfile {

// Texts are UTF-8. Writing cuts a text that is too long at a character
// boundary and pads it with blanks; reading removes trailing blanks.
// Reals are IEEE single, integers 16-bit signed, both little-endian.
struct JobRecord {
    std::string JobName;   // the job name
    std::string FileName;  // the name the print server finds in the job folder
    std::string Path;      // full path of the source file
    std::string Requester;
    std::string Distribution;
    std::string MediaType;
    std::string Description;
    std::string Kind = " ";  // converter kind: "R", "V" or a blank
    float Scale = 0;         // enlargement in percent; 0 means force size
    // Force size (meaningful when Scale is 0): inches and percent.
    float RollWidth = 0;
    float Length = 0;
    float ForceScale = 0;  // 0 for scale to fit
    float MarginTop = 0;
    float MarginBottom = 0;
    float MarginRight = 0;
    float MarginLeft = 0;
    std::int16_t Placement = 0;  // 1 upper left, 2 upper right, 3 centre, 4 lower left, 5 lower right
    std::int16_t FileCount = 0;  // records in the job
    std::int16_t Copies = 1;     // 1 to 999
    std::int16_t Collate = 0;
    std::int16_t PlotFileDPI = 0;  // resolution of the pen table in use
    float TextSize = 0;
    std::int16_t TextPos = 0;
    float FoldSet = 0;  // 0.0 or 1.0
    // CGM, PDF, EPS and PS files: the size dialog's answer, in inches.
    float PaperWidth = 0;
    float PaperLength = 0;
    float PaperOption = 0;    // 0.0 or 1.0
    float IgnoreSmaller = 0;  // force size: 0.0 or 1.0
    std::int16_t Invert = 0;
    std::int16_t Mirror = 0;
    std::array<std::int16_t, 3> Reserved{};  // zeros

    friend bool operator==(const JobRecord&, const JobRecord&) = default;
};

// Field offsets and widths in bytes; every field follows the one before
// without a gap.
namespace job_record_layout {
struct Field {
    std::size_t offset;
    std::size_t width;
};
inline constexpr Field JobName{0, 8};
inline constexpr Field FileName{8, 12};
inline constexpr Field Path{20, 128};
inline constexpr Field Requester{148, 30};
inline constexpr Field Distribution{178, 30};
inline constexpr Field MediaType{208, 6};
inline constexpr Field Description{214, 30};
inline constexpr Field Kind{244, 1};
inline constexpr Field Scale{245, 4};
inline constexpr Field RollWidth{249, 4};
inline constexpr Field Length{253, 4};
inline constexpr Field ForceScale{257, 4};
inline constexpr Field MarginTop{261, 4};
inline constexpr Field MarginBottom{265, 4};
inline constexpr Field MarginRight{269, 4};
inline constexpr Field MarginLeft{273, 4};
inline constexpr Field Placement{277, 2};
inline constexpr Field FileCount{279, 2};
inline constexpr Field Copies{281, 2};
inline constexpr Field Collate{283, 2};
inline constexpr Field PlotFileDPI{285, 2};
inline constexpr Field TextSize{287, 4};
inline constexpr Field TextPos{291, 2};
inline constexpr Field FoldSet{293, 4};
inline constexpr Field PaperWidth{297, 4};
inline constexpr Field PaperLength{301, 4};
inline constexpr Field PaperOption{305, 4};
inline constexpr Field IgnoreSmaller{309, 4};
inline constexpr Field Invert{313, 2};
inline constexpr Field Mirror{315, 2};
inline constexpr Field Reserved{317, 6};

inline constexpr std::array<Field, 31> all{
    JobName,    FileName,    Path,        Requester,     Distribution, MediaType,    Description, Kind,
    Scale,      RollWidth,   Length,      ForceScale,    MarginTop,    MarginBottom, MarginRight, MarginLeft,
    Placement,  FileCount,   Copies,      Collate,       PlotFileDPI,  TextSize,     TextPos,     FoldSet,
    PaperWidth, PaperLength, PaperOption, IgnoreSmaller, Invert,       Mirror,       Reserved};

constexpr bool packed_without_gaps()
{
    std::size_t next = 0;
    for (const Field& f : all) {
        if (f.offset != next)
            return false;
        next += f.width;
    }
    return true;
}

constexpr std::size_t total_width()
{
    std::size_t sum = 0;
    for (const Field& f : all)
        sum += f.width;
    return sum;
}
}  // namespace job_record_layout

inline constexpr std::size_t job_record_size = 323;
static_assert(job_record_layout::packed_without_gaps(), "job record fields must follow each other");
static_assert(job_record_layout::total_width() == job_record_size, "job record fields must add up to 323 bytes");

std::array<std::uint8_t, job_record_size> encode_job_record(const JobRecord& record);

// `bytes` must hold exactly one record; texts that are not UTF-8 are read as Latin-1.
JobRecord decode_job_record(std::span<const std::uint8_t, job_record_size> bytes);

}  // namespace sendix::jobfile

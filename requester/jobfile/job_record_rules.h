// The rules by which the job writer fills a record from one list entry, as
// pure functions, so that the writer itself is a loop over the list.
#pragma once

#include "jobfile/job_record.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendix::jobfile {

// The entry scan mode appends after the scanned files: a marker, not a path.
inline constexpr std::string_view scan_placeholder_entry = "\\PlaceHolderFile";

// The entry with blanks removed at both ends (the record's Path) and its
// name after the last "/" (the record's FileName when nothing is copied);
// the scan placeholder's name is "PlaceHolderFile", without its backslash.
std::string job_entry_path(std::string_view entry);
std::string job_entry_name(std::string_view path);

// Files whose extension (after the last dot, case ignored) asks the size
// dialog for a paper size; each group remembers its own answers.
enum class SizeGroup { None, Cgm, Pdf, EpsPs };
SizeGroup size_group(std::string_view file_name);

// The size dialog's answers, one set per size group. CGM and PDF start
// every job write with the option ticked; EPS and PS keep the last answer
// of the run. After "Set Remaining", later files of the group in the same
// job write take the remembered answer without the dialog.
struct SizeAnswer {
    double width = 0;  // in the unit of Units, as typed
    double length = 0;
    bool option = false;
    bool given = false;  // false: the dialog shows its own defaults for width and length
};

class SizeAnswers {
public:
    void start_job_write();
    bool asks(SizeGroup group) const { return !at(group).set_remaining; }
    // What the dialog shows, or what the file takes when it does not ask.
    const SizeAnswer& answer(SizeGroup group) const { return at(group).answer; }
    void answered(SizeGroup group, const SizeAnswer& answer, bool set_remaining);

private:
    struct Group {
        SizeAnswer answer;
        bool set_remaining = false;
    };
    Group& at(SizeGroup group) { return groups_[index(group)]; }
    const Group& at(SizeGroup group) const { return groups_[index(group)]; }
    static std::size_t index(SizeGroup group);
    std::array<Group, 3> groups_{};
};

// The size dialog's width and length in inches: divided by 25.4 unless the
// configuration value Units, upper-cased, is exactly "ENGLISH".
float paper_inches(double value, std::string_view units);

// The pointer file written instead of a copy: its name (the file's name up to
// its first dot, then ".PTR") and its one line, the source's short path.
std::string pointer_file_name(std::string_view file_name);
std::string pointer_file_text(std::string_view short_path);

// The names the files of one job take in its job folder, for the names they
// would take there (`wanted`, in list order: the file's own name, or its
// pointer file's). A name that fits the record's FileName (12 bytes) is kept;
// a longer one gets a short name the way short file names are formed: up to
// six letters and digits of the name, "~" and a number, and up to three of
// the extension, upper-cased ("Long name plot.PTR" gives "LONGNA~1.PTR"),
// unique within the job, case ignored, and taken by no other file of it. The
// same wanted name twice gets the same name. So a record always names its
// file in the job folder.
std::vector<std::string> job_folder_names(std::span<const std::string> wanted);

// The converter kind of a file: "R", "V" or " " (not in the input type
// table). `input_types` are the values of the table, in order.
std::string converter_kind(std::string_view path, std::span<const std::string> input_types);

// Scale: the number at the start of the print-scale text once its first "%"
// is a blank; 0 for "Force Size".
float print_scale_value(std::string_view text);

// Copies: the number at the start of the text, rounded (half to even);
// 1 when outside 1 to 999.
std::int16_t copies_value(std::string_view text);

// TextSize and TextPos: the number at the start of the configuration value;
// TextPos rounded (half to even).
float text_size_value(std::string_view text);
std::int16_t text_pos_value(std::string_view text);

// The fields a record carries only in some cases hold otherwise the values
// the job writer last wrote in this run (zeros before any). One instance
// lives as long as the program.
class CarriedJobValues {
public:
    // Force size (RollWidth to Placement, IgnoreSmaller): taken from `record`
    // when `force_size`, else put into it. Likewise the paper fields when
    // `paper_size` (a CGM, PDF, EPS or PS file).
    void apply(JobRecord& record, bool force_size, bool paper_size);

private:
    JobRecord last_;
};

}  // namespace sendix::jobfile

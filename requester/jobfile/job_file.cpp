// Writing and reading job files, and what a job read back restores.
#include "jobfile/job_file.h"

#include "jobfile/job_record_rules.h"

#include "platform/byte_file.h"
#include "text/byte_text.h"
#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sendix::jobfile {
namespace {

// Turns job records into the bytes of one file and back. Writing gathers encoded records in
// memory; commit() checks their number, patches it into each of them and makes a single write.
// Reading passes the file's bytes to parse_job_file, which decodes slices of fixed size and puts
// each through implausible_job_record, so one bad record rejects the whole job. read_back_job then
// turns records into display values, with the settings taken from the first record and the paths
// from all of them. Failures come back as an error text in the result.
bool is_flag(std::int16_t v)
{
    return v == 0 || v == 1;
}
// Exact comparison is enough, since 0 and 1 have exact float forms. NaN fails both tests, and
// negative zero passes as 0.
bool is_flag(float v)
{
    return v == 0.0f || v == 1.0f;
}

// A writer pads with blanks; NUL bytes come from something else.
bool has_nul_bytes(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// The shortest decimal that reads back as the same single: a real stored as
// 66.7 shows as 66.7, not as the double nearest to it.
std::string shortest_float(float value)
{
    // Holds every finite single in fixed form: the largest has 39 digits before the point, and the
    // smallest take fewer than 60 characters. to_chars adds no terminator, so the string is built
    // up to the end pointer it returns.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

std::string scale_text(float scale)
{
    std::string text = shortest_float(scale);
    // A whole number comes out of shortest_float without a point, so 100 becomes "100.0%" while
    // 66.7 gives "66.7%".
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text + "%";
}

std::string one_decimal_without_leading_zero(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string text = buffer;
    // rfind with position 0 tests only the start of the text, so 0.5 becomes ".5" while 10.5 keeps
    // its zero. Zero itself becomes ".0".
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text;
}

}  // namespace

JobFileWriter::JobFileWriter(std::string path) : path_(std::move(path)) { }

// The record is encoded at once, so the caller may change or reuse it afterwards. count() relies
// on bytes_ growing by whole records only.
void JobFileWriter::append(const JobRecord& record)
{
    const auto bytes = encode_job_record(record);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

JobFileResult JobFileWriter::commit()
{
    JobFileResult result;
    // Both refusals return before the write, so a file already at the path stays untouched.
    if (count() == 0) {
        result.error = "A job needs at least one file: " + path_;
        return result;
    }
    // 32767 is the largest value of a signed 16-bit integer, the type FileCount is decoded into,
    // so a larger count would read back as negative.
    if (count() > max_job_records) {
        result.error = "Too many files for one job (" + std::to_string(count()) + ", at most " +
                       std::to_string(max_job_records) + "): " + path_;
        return result;
    }
    // The count the records carry is the count written, even when the loop
    // left an entry out.
    const auto records = static_cast<std::uint16_t>(count());
    // Starts at the count field of the first record and steps by whole records, so the same field
    // is patched in each. The low byte goes first: 300 is 0x012C and is stored as 2C 01.
    for (std::size_t at = job_record_layout::FileCount.offset; at < bytes_.size(); at += job_record_size) {
        bytes_[at] = static_cast<std::uint8_t>(records & 0xFF);
        bytes_[at + 1] = static_cast<std::uint8_t>(records >> 8);
    }
    const platform::ByteFileWrite written = platform::write_byte_file(path_, bytes_);
    result.ok = written.ok;
    result.error = written.error;
    return result;
}

JobFileResult write_job_file(const std::string& path, std::span<const JobRecord> records)
{
    JobFileWriter writer(path);
    for (const JobRecord& record : records)
        writer.append(record);
    return writer.commit();
}

// The tests run in order and the first failure is returned as a phrase, which parse_job_file puts
// into its message behind the record number.
std::optional<std::string> implausible_job_record(const JobRecord& r, std::size_t record_count)
{
    // A negative count turns into a huge size_t and cannot match; the second test refuses zero
    // even when record_count is zero.
    if (static_cast<std::size_t>(r.FileCount) != record_count || r.FileCount < 1)
        return "its file count " + std::to_string(r.FileCount) + " does not match the " + std::to_string(record_count) +
               " records of the file";
    if (r.Copies < 1 || r.Copies > 999)
        return "its number of copies " + std::to_string(r.Copies) + " is not 1 to 999";
    if (!is_flag(r.Collate) || !is_flag(r.Invert) || !is_flag(r.Mirror))
        return "a switch (collate, invert, mirror) is neither 0 nor 1";
    if (r.Placement < 0 || r.Placement > 5)
        return "its placement " + std::to_string(r.Placement) + " is not 0 to 5";
    // An empty kind is written as padding and decoded as one blank, so the blank is accepted here
    // and an empty string is not.
    if (r.Kind != "R" && r.Kind != "V" && r.Kind != " ")
        return "its converter kind is not R, V or blank";
    // NaN and infinity have to be stopped here, because read_back_job scales, rounds and formats
    // several of these values.
    for (const float v :
         {r.Scale, r.RollWidth, r.Length, r.ForceScale, r.MarginTop, r.MarginBottom, r.MarginRight, r.MarginLeft,
          r.TextSize, r.FoldSet, r.PaperWidth, r.PaperLength, r.PaperOption, r.IgnoreSmaller})
        if (!std::isfinite(v))
            return std::string("a real value is not a finite number");
    if (!is_flag(r.FoldSet) || !is_flag(r.PaperOption) || !is_flag(r.IgnoreSmaller))
        return "a switch (fold set, paper option, ignore smaller) is neither 0.0 nor 1.0";
    for (const std::string* text :
         {&r.JobName, &r.FileName, &r.Path, &r.Requester, &r.Distribution, &r.MediaType, &r.Description})
        if (has_nul_bytes(*text))
            return std::string("a text field holds NUL bytes");
    for (const std::int16_t v : r.Reserved)
        if (v != 0)
            return std::string("its reserved bytes are not zero");
    return std::nullopt;
}

JobFileRead parse_job_file(std::span<const std::uint8_t> bytes, const std::string& path)
{
    JobFileRead result;
    if (bytes.empty()) {
        result.error = "The job file holds no job: " + path;
        return result;
    }
    // A remainder means that the last record is incomplete. A file cut exactly between two records
    // passes this test and is caught below, because the FileCount in its records no longer
    // matches.
    if (bytes.size() % job_record_size != 0) {
        result.error = "The job file is cut off: " + std::to_string(bytes.size()) +
                       " bytes are not a whole number of " + std::to_string(job_record_size) + "-byte records: " + path;
        return result;
    }
    const std::size_t count = bytes.size() / job_record_size;
    std::vector<JobRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // first<job_record_size>() gives the slice the fixed extent that decode_job_record takes;
        // the size test above ensures that every slice is full.
        const auto one = bytes.subspan(i * job_record_size).first<job_record_size>();
        records.push_back(decode_job_record(one));
        if (const auto fault = implausible_job_record(records.back(), count)) {
            result.error = "Not a job file (record " + std::to_string(i + 1) + ": " + *fault + "): " + path;
            return result;
        }
    }
    result.records = std::move(records);
    result.ok = true;
    return result;
}

JobFileRead read_job_file(const std::string& path)
{
    // The bound is the size of a job with max_job_records records, the most that commit() writes.
    const platform::ByteFileRead file = platform::read_byte_file(path, max_job_records * job_record_size);
    if (!file.ok) {
        JobFileRead result;
        result.error = file.error;
        return result;
    }
    return parse_job_file(file.bytes, path);
}

JobReadBack read_back_job(std::span<const JobRecord> records, double unit_factor,
                          const std::function<bool(const std::string&)>& file_exists)
{
    JobReadBack back;
    // front() needs at least one record; without any, the caller gets the defaults.
    if (records.empty())
        return back;
    const JobRecord& first = records.front();
    back.requester = first.Requester;
    back.distribution = first.Distribution;
    back.media_type = first.MediaType;
    // Only one group of values is filled: a scale of 66.7 sets print_scale and leaves the sizes,
    // margins and placement at their defaults.
    back.force_size = first.Scale == 0.0f;
    if (!back.force_size) {
        back.print_scale = scale_text(first.Scale);
    } else {
        back.roll_width = one_decimal_without_leading_zero(double(first.RollWidth) * unit_factor);
        // The length is rounded to a tenth before the unit factor applies, whereas the roll width
        // is rounded after it. With a factor of 25.4, a length of 11.04 becomes 11.0 and then
        // 279.4.
        back.length = text::round_to_even(double(first.Length) * 10.0) / 10.0 * unit_factor;
        if (first.ForceScale != 0.0f)
            back.force_scale = shortest_float(first.ForceScale);
        back.margin_top = double(first.MarginTop) * unit_factor;
        back.margin_bottom = double(first.MarginBottom) * unit_factor;
        back.margin_right = double(first.MarginRight) * unit_factor;
        back.margin_left = double(first.MarginLeft) * unit_factor;
        // The range is tested again because this function accepts records that never went through
        // implausible_job_record.
        back.placement = first.Placement >= 1 && first.Placement <= 5 ? first.Placement : 0;
    }
    back.copies = first.Copies;
    back.collate = first.Collate != 0;
    back.mirror = first.Mirror != 0;
    back.invert = first.Invert != 0;
    back.fold_set = text::round_to_even(first.FoldSet) != 0.0;
    back.description = first.Description;
    for (const JobRecord& record : records) {
        // Decoded paths are trimmed already; this also covers records built in memory. An empty
        // path is dropped without asking file_exists.
        std::string path(text::trim_trailing_blanks(record.Path));
        if (!path.empty() && file_exists(path))
            back.files.push_back(std::move(path));
    }
    return back;
}

// A `from` at or beyond the end skips the loop and also gives entries.size(), so compare the
// result with the size before using it as an index.
std::size_t first_entry_containing(std::span<const std::string> entries, std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < entries.size(); ++i)
        if (entries[i].find(text) != std::string::npos)
            return i;
    return entries.size();
}

PointerFileResult write_pointer_file(const std::string& folder, std::string_view file_name, std::string_view short_path)
{
    PointerFileResult result;
    result.file_name = std::string(file_name);
    // Kept in a local because the span passed to the write only points into it.
    const std::string text = pointer_file_text(short_path);
    const platform::ByteFileWrite written = platform::write_byte_file(
        folder + "/" + result.file_name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    result.ok = written.ok;
    result.error = written.error;
    return result;
}

std::string job_pen_file_path(const std::string& job_file_path)
{
    // Cuts by count and does not look for a dot; a path of three characters or fewer gives just
    // "PEN".
    const std::size_t keep = job_file_path.size() >= 3 ? job_file_path.size() - 3 : 0;
    return job_file_path.substr(0, keep) + "PEN";
}

}  // namespace sendix::jobfile

// Reading the text files the requester is given (configuration, list files,
// roll information, job, pen and scheme files) without trusting them: only a
// regular file is read, never one that would block, and never past a cap.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace sendix::platform {

// Caps per kind of file, far above anything a site writes by hand or a
// program writes for us, and far below what would hurt the requester. Job,
// pen and scheme files keep their caps beside their readers (job_file.h,
// pen_file.h, force_size_scheme.h).
inline constexpr qint64 config_file_cap = 4 * 1024 * 1024;  // Sendix.ini
inline constexpr qint64 list_file_cap = 16 * 1024 * 1024;   // .LST/.FNL: ~100 000 paths
inline constexpr qint64 status_line_cap = 4096;             // RollInfo.Dat: its first line

enum class TextFileError {
    None,
    NotFound,    // no such file, or a link that leads nowhere
    NotRegular,  // a folder, FIFO, device or socket: never opened for reading
    TooLarge,    // longer than the cap (read_text_prefix never says this)
    Unreadable,  // no permission, an I/O error, or a read that would block
};

// Whether the file behind `path` counts as missing for callers that only
// want to know if there is something to read.
inline bool is_missing(TextFileError error)
{
    return error == TextFileError::NotFound || error == TextFileError::NotRegular;
}

struct FileBytes {
    TextFileError error = TextFileError::None;
    QByteArray bytes;      // empty unless error is None
    int system_error = 0;  // errno behind NotFound and Unreadable, for messages
};

// The whole file; TooLarge when it holds more than `max_bytes`. Links are
// followed; the type is checked on the open descriptor, so a file swapped
// for a FIFO between a check and the open cannot block the caller.
FileBytes read_file_bytes(const QString& path, qint64 max_bytes);
// At most the first `max_bytes` of the file, for readers that use only its
// beginning: a longer file is not an error.
FileBytes read_file_prefix(const QString& path, qint64 max_bytes);

// Whether `path` is, after following links, a regular file. Does not open
// it, so it never blocks; readers still check again on the descriptor.
bool is_regular_file(const QString& path);

// One rule for every text file the requester reads: each line that is valid
// UTF-8 is taken as UTF-8, any other line as Latin-1 (a file from an 8-bit
// desktop, or one line pasted from one). Per line rather than per file, so
// one stray line does not turn the accents of every other line into
// something else, and a Latin-1 line never becomes replacement characters.
QString decode_text_line(const QByteArray& bytes);

struct TextLine {
    QString text;      // decoded by decode_text_line
    QByteArray bytes;  // as in the file, line end removed
};

// Lines end at LF, a CR before it is dropped; a line end after the last
// line does not start another.
std::vector<TextLine> split_text_lines(const QByteArray& contents);

struct TextFile {
    TextFileError error = TextFileError::None;
    std::vector<TextLine> lines;
};

TextFile read_text_file(const QString& path, qint64 max_bytes);

}  // namespace sendix::platform

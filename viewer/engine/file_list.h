// The engine's layer over stdio streams: any number of files may be open
// through it while at most ten streams are; a file closed by that limit is
// reopened on demand where it was left. Seeks wait until data moves, and the
// positioning stdio needs between reads and writes is inserted here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "viewer/support/error_report.h"

namespace engine {

struct File_Record;
// Stays valid while the file is closed and reopened underneath.
using File_Handle = File_Record*;

enum class Seek_Origin { start = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

// Every operation that fails formats its message (context appended), reports
// it through support::error_report with errno (or 9 for the two internal
// errors) to handler (the current one when null), and returns the failure
// value given here.
struct File_List {
    static constexpr int max_open_streams = 10;
    static constexpr std::size_t open_buffer_size = 8192;
    static constexpr std::size_t reopen_buffer_size = 131072;

    // null on failure
    [[nodiscard]] static File_Handle open(const char* path, const char* mode, const char* context = nullptr,
                                          support::Error_Handler handler = nullptr);
    static void close(File_Handle file, support::Error_Handler handler = nullptr);
    // Closes every file opened at the given allocation level.
    static void close_level(int level, support::Error_Handler handler = nullptr);
    // 0, or -1 on failure
    static int seek(File_Handle file, std::int64_t offset, Seek_Origin origin, const char* context = nullptr,
                    support::Error_Handler handler = nullptr);
    // position, or -1 on failure
    [[nodiscard]] static std::int64_t tell(File_Handle file, const char* context = nullptr,
                                           support::Error_Handler handler = nullptr);
    // elements moved (short at end of file), or -1 on a stream error
    [[nodiscard]] static std::int64_t read(void* buffer, std::size_t element_size, std::size_t count, File_Handle file,
                                           const char* context = nullptr, support::Error_Handler handler = nullptr);
    static std::int64_t write(const void* buffer, std::size_t element_size, std::size_t count, File_Handle file,
                              const char* context = nullptr, support::Error_Handler handler = nullptr);
    // The open stream, positioned for formatted reading or writing.
    static std::FILE* stream_for_reading(File_Handle file);
    static std::FILE* stream_for_writing(File_Handle file, support::Error_Handler handler = nullptr);

    // The path the file was opened with; for messages.
    static const char* name(File_Handle file);
    // Streams open now; for tests.
    static int open_stream_count();
    static bool is_open(File_Handle file);
};

// printf into an engine file; characters written, or -1 (reported).
[[gnu::format(printf, 2, 3)]] int file_print(File_Handle file, const char* format, ...);

// Owns one file of the list and closes it when it goes, so that every exit
// path of a reader or writer gives the file back. Empty when the open failed
// (the failure was reported) or after release or close.
class Open_File {
public:
    Open_File() = default;
    explicit Open_File(File_Handle file) noexcept : file_(file) { }
    Open_File(const char* path, const char* mode, const char* context = nullptr,
              support::Error_Handler handler = nullptr)
        : file_(File_List::open(path, mode, context, handler))
    {
    }
    Open_File(Open_File&& other) noexcept : file_(other.release()) { }
    Open_File& operator=(Open_File&& other) noexcept
    {
        if (this != &other) {
            close();
            file_ = other.release();
        }
        return *this;
    }
    Open_File(const Open_File&) = delete;
    Open_File& operator=(const Open_File&) = delete;
    ~Open_File() { close(); }

    [[nodiscard]] File_Handle get() const noexcept { return file_; }
    explicit operator bool() const noexcept { return file_ != nullptr; }
    // Hands the file to the caller, who closes it.
    [[nodiscard]] File_Handle release() noexcept { return std::exchange(file_, nullptr); }
    // Closes now, with the handler that hears of a failed close.
    void close(support::Error_Handler handler = nullptr)
    {
        if (file_)
            File_List::close(std::exchange(file_, nullptr), handler);
    }

private:
    File_Handle file_ = nullptr;
};

}  // namespace engine

// The open and limit-closed lists of engine files, the reopening of a file
// closed by the limit, and the deferred seeks and read/write switches.
#include "viewer/engine/file_list.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/types.h>

#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

constexpr std::uint8_t flag_open = 1;
constexpr std::uint8_t flag_seek_pending = 2;
constexpr std::uint8_t flag_read = 4;
constexpr std::uint8_t flag_write = 8;

constexpr int internal_error_code = 9;

// The messages below ("Failed to open %s\n%s", "Not a good file to close",
// ...) are the texts users and tests know these failures by, lines and
// quotes included: keep them as they are.

}  // namespace

// A record is in exactly one of the two lists: the open list while its stream
// is open (most recently opened first), the closed list while the limit has
// closed it. position holds the pending seek target while a seek is pending,
// and the position to return to while the file is closed.
struct File_Record {
    File_Record* next = nullptr;
    File_Record* previous = nullptr;
    std::FILE* stream = nullptr;
    support::Guarded_Ptr<char[]> name;
    int level = 0;
    std::uint8_t state = 0;
    char mode[4] = {};
    std::int64_t position = 0;
    support::Guarded_Ptr<char[]> buffer;  // the stdio buffer of the open stream
};

namespace {

struct Record_List {
    File_Record* head = nullptr;
    File_Record* tail = nullptr;

    void push_front(File_Record* record)
    {
        record->previous = nullptr;
        record->next = head;
        if (head)
            head->previous = record;
        else
            tail = record;
        head = record;
    }

    void remove(File_Record* record)
    {
        (record->previous ? record->previous->next : head) = record->next;
        (record->next ? record->next->previous : tail) = record->previous;
        record->next = record->previous = nullptr;
    }
};

Record_List open_list;
Record_List closed_list;
int open_streams = 0;

const char* or_empty(const char* context)
{
    return context ? context : "";
}

// Reports through the handler; the handlers of this program do not return,
// those of tests may.
void report(support::Error_Handler handler, int code, const char* format, ...) __attribute__((format(printf, 3, 4)));

void report(support::Error_Handler handler, int code, const char* format, ...)
{
    char message[1024];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    support::error_report(message, code, handler);
}

bool read_only_mode(const char* mode)
{
    return mode[0] == 'r' && !std::strchr(mode, '+');
}

// Gives the stream a buffer of its own from the checked allocator.
void set_buffer(File_Record* record, std::size_t size)
{
    record->buffer = support::make_guarded_array<char>(size, "File buffer");
    if (record->buffer)
        std::setvbuf(record->stream, record->buffer.get(), _IOFBF, size);
}

// The last buffer of written data reaches the file only here, so a failed
// close is a failed write.
void close_stream(File_Record* record, support::Error_Handler handler)
{
    int result = std::fclose(record->stream);
    int error = errno;
    record->stream = nullptr;
    record->buffer.reset();
    if (result != 0)
        report(handler, error, "Failed to write \"%s\"\n", record->name.get());
}

// Frees a stream slot when the limit is reached by closing the stream that
// has been open longest. False when there was nothing to close.
bool make_room(support::Error_Handler handler)
{
    if (open_streams < File_List::max_open_streams) {
        ++open_streams;
        return true;
    }
    File_Record* oldest = open_list.tail;
    if (!oldest) {
        report(handler, internal_error_code, "Serious error in File_List, Better Reboot");
        return false;
    }
    // A pending seek is the position the caller asked for; keep it rather
    // than the stream's own.
    if (!(oldest->state & flag_seek_pending))
        oldest->position = ftello(oldest->stream);
    oldest->state = 0;
    open_list.remove(oldest);
    closed_list.push_front(oldest);
    close_stream(oldest, handler);
    return true;
}

bool ensure_open(File_Record* record, support::Error_Handler handler)
{
    if (record->state & flag_open)
        return true;
    closed_list.remove(record);
    open_list.push_front(record);
    if (!make_room(handler))
        return false;
    // Reopening must never truncate; a file first opened read-only stays so.
    const char* mode = read_only_mode(record->mode) ? "rb" : "r+b";
    record->stream = std::fopen(record->name.get(), mode);
    if (!record->stream) {
        int error = errno;
        --open_streams;
        open_list.remove(record);
        closed_list.push_front(record);
        report(handler, error, "Failed to reopen \"%s\"\n", record->name.get());
        return false;
    }
    set_buffer(record, File_List::reopen_buffer_size);
    record->state = flag_open | flag_seek_pending;
    return true;
}

// Does the stdio positioning needed before a transfer in the given direction.
bool synchronise(File_Record* record, std::uint8_t direction, support::Error_Handler handler)
{
    std::uint8_t opposite = direction == flag_read ? flag_write : flag_read;
    if (!(record->state & (flag_seek_pending | opposite)))
        return true;
    std::int64_t here = ftello(record->stream);
    bool pending = record->state & flag_seek_pending;
    std::int64_t target = pending ? record->position : here;
    if ((pending && target != here) || (record->state & opposite)) {
        int result = fseeko(record->stream, static_cast<off_t>(target), SEEK_SET);
        if (result != 0) {
            report(handler, errno, "Could not do seek to location %ld in %s\nreturned %d", static_cast<long>(target),
                   record->name.get(), result);
            return false;
        }
        record->position = target;
        record->state &= static_cast<std::uint8_t>(~(flag_seek_pending | flag_read | flag_write));
    } else {
        record->state &= static_cast<std::uint8_t>(~flag_seek_pending);
    }
    return true;
}

// Records live in the lists by plain pointer; this owns one while it is
// made and when it goes.
using Record_Ptr = support::Guarded_Unique<File_Record>;

void free_record(File_Record* record)
{
    Record_Ptr owned(record);
}

}  // namespace

File_Handle File_List::open(const char* path, const char* mode, const char* context, support::Error_Handler handler)
{
    if (!path || !mode || std::strlen(mode) >= sizeof File_Record::mode) {
        report(handler, EINVAL, "Failed to open %s\n%s", path ? path : "NULL", or_empty(context));
        return nullptr;
    }
    void* block = support::guarded_calloc(1, sizeof(File_Record), "File record", handler);
    if (!block)
        return nullptr;
    Record_Ptr record(new (block) File_Record{});
    std::size_t length = std::strlen(path) + 1;
    record->name = support::make_guarded_array<char>(length, "FileName", handler);
    if (!record->name)
        return nullptr;
    std::memcpy(record->name.get(), path, length);
    std::strcpy(record->mode, mode);

    if (!make_room(handler))
        return nullptr;
    record->stream = std::fopen(path, mode);
    if (!record->stream) {
        int error = errno;
        --open_streams;
        record.reset();
        report(handler, error, "Failed to open %s\n%s", path, or_empty(context));
        return nullptr;
    }
    set_buffer(record.get(), open_buffer_size);
    record->level = 0;
    record->state = flag_open;
    open_list.push_front(record.get());
    return record.release();
}

void File_List::close(File_Handle file, support::Error_Handler handler)
{
    if (!file || (open_streams == 0 && (file->state & flag_open))) {
        report(handler, internal_error_code, "Not a good file to close");
        return;
    }
    if (file->state & flag_open) {
        --open_streams;
        open_list.remove(file);
        close_stream(file, handler);
    } else {
        closed_list.remove(file);
    }
    free_record(file);
}

void File_List::close_level(int level, support::Error_Handler handler)
{
    for (Record_List* list : {&open_list, &closed_list}) {
        for (File_Record* record = list->head; record;) {
            File_Record* next = record->next;
            if (record->level == level)
                close(record, handler);
            record = next;
        }
    }
}

int File_List::seek(File_Handle file, std::int64_t offset, Seek_Origin origin, const char* context,
                    support::Error_Handler handler)
{
    switch (origin) {
    case Seek_Origin::start:
        file->position = offset;
        file->state |= flag_seek_pending;
        return 0;
    case Seek_Origin::current: {
        if (!ensure_open(file, handler))
            return -1;
        std::int64_t base = file->state & flag_seek_pending ? file->position : ftello(file->stream);
        if (base < 0) {
            file->position = offset - 1;
            file->state |= flag_seek_pending;
            report(handler, errno, "Failed to tell in \"%s\"\n%s", file->name.get(), or_empty(context));
            return -1;
        }
        file->position = base + offset;
        file->state |= flag_seek_pending;
        return 0;
    }
    case Seek_Origin::end: {
        if (!ensure_open(file, handler))
            return -1;
        int result = fseeko(file->stream, static_cast<off_t>(offset), SEEK_END);
        if (result != 0) {
            report(handler, errno, "Could not seek to location %ld@%d in \"%s\"\nreturned %d\n%s",
                   static_cast<long>(offset), static_cast<int>(origin), file->name.get(), result, or_empty(context));
            return -1;
        }
        file->position = ftello(file->stream);
        file->state &= static_cast<std::uint8_t>(~(flag_seek_pending | flag_read | flag_write));
        return 0;
    }
    }
    return -1;
}

std::int64_t File_List::tell(File_Handle file, const char* context, support::Error_Handler handler)
{
    if (!ensure_open(file, handler))
        return -1;
    if (file->state & flag_seek_pending)
        return file->position;
    std::int64_t position = ftello(file->stream);
    if (position < 0)
        report(handler, errno, "Failed to tell in \"%s\"\n%s", file->name.get(), or_empty(context));
    return position;
}

std::int64_t File_List::read(void* buffer, std::size_t element_size, std::size_t count, File_Handle file,
                             const char* context, support::Error_Handler handler)
{
    if (!ensure_open(file, handler) || !synchronise(file, flag_read, handler))
        return -1;
    file->state |= flag_read;
    std::size_t done = std::fread(buffer, element_size, count, file->stream);
    if (done < count && std::ferror(file->stream)) {
        if (!std::feof(file->stream))
            report(handler, errno, "Failed to read \"%s\"\n%s", file->name.get(), or_empty(context));
        return -1;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t File_List::write(const void* buffer, std::size_t element_size, std::size_t count, File_Handle file,
                              const char* context, support::Error_Handler handler)
{
    if (!ensure_open(file, handler) || !synchronise(file, flag_write, handler))
        return -1;
    file->state |= flag_write;
    std::size_t done = std::fwrite(buffer, element_size, count, file->stream);
    if (done < count && std::ferror(file->stream)) {
        report(handler, errno, "Failed to write \"%s\"\n%s", file->name.get(), or_empty(context));
        return -1;
    }
    return static_cast<std::int64_t>(done);
}

std::FILE* File_List::stream_for_reading(File_Handle file)
{
    if (!ensure_open(file, nullptr) || !synchronise(file, flag_read, nullptr))
        return nullptr;
    file->state |= flag_read;
    return file->stream;
}

std::FILE* File_List::stream_for_writing(File_Handle file, support::Error_Handler handler)
{
    if (!ensure_open(file, handler) || !synchronise(file, flag_write, handler))
        return nullptr;
    file->state |= flag_write;
    return file->stream;
}

const char* File_List::name(File_Handle file)
{
    return file->name.get();
}

int File_List::open_stream_count()
{
    return open_streams;
}

bool File_List::is_open(File_Handle file)
{
    return file->state & flag_open;
}

int file_print(File_Handle file, const char* format, ...)
{
    std::FILE* stream = File_List::stream_for_writing(file);
    if (!stream)
        return -1;
    std::va_list args;
    va_start(args, format);
    int written = std::vfprintf(stream, format, args);
    va_end(args);
    if (written < 0 || std::ferror(stream))
        support::error_report(nullptr, errno);
    return written;
}

}  // namespace engine

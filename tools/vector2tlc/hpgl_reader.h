// HP-GL and HP-GL/2 as a stream of commands: two-letter mnemonics and their
// parameters, read on demand by the interpreter. Escape sequences (HP-GL/1
// device control, PCL and PJL wrappers, PCL data blocks) are passed over;
// so are bytes that belong to no command, which are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vector2tlc {

// Where the bytes come from: a file read in blocks, or memory.
class Byte_Source {
public:
    // With owns, the file is closed with the source.
    explicit Byte_Source(std::FILE* file, bool owns = false) : file_(file), owned_(owns ? file : nullptr) { }
    Byte_Source(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) { }
    ~Byte_Source()
    {
        if (owned_)
            std::fclose(owned_);
    }
    Byte_Source(const Byte_Source&) = delete;
    Byte_Source& operator=(const Byte_Source&) = delete;

    // -1 at the end.
    int peek() { return next_ < end_ || refill() ? *next_ : -1; }
    int get() { return next_ < end_ || refill() ? *next_++ : -1; }
    // Passes over count bytes (or to the end).
    void skip(std::uint64_t count);
    bool read_failed() const { return failed_; }

private:
    bool refill();

    std::FILE* file_ = nullptr;
    std::FILE* owned_ = nullptr;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool failed_ = false;
    std::string buffer_;
};

// One parameterised PCL command: ESC, the parameterised character (such as
// '*'), the group character (such as 'b'), a value and the command letter
// (upper case). Values with a sign are relative in the cursor commands.
struct Pcl_Command {
    char parameterised = 0;
    char group = 0;
    char letter = 0;
    double value = 0;
    bool has_sign = false;
    bool has_value = false;
};

// Hears the PCL met between HP-GL/2 commands (RTL raster graphics): the
// reader passes every escape sequence on before it goes past it.
class Pcl_Listener {
public:
    virtual ~Pcl_Listener() = default;
    // ESC % n A (entering, into PCL) and ESC % n B (leaving it).
    virtual void pcl_mode(bool entering, int value) = 0;
    // ESC E.
    virtual void pcl_reset() = 0;
    // A command; for the data commands (letter W or V) the listener may read
    // up to value bytes from in and says how many it read (the reader
    // passes over the rest).
    virtual std::uint64_t pcl_command(const Pcl_Command& command, Byte_Source& in) = 0;
};

// HP-GL coordinates lie within +-2^30 plotter units; larger numbers are
// taken as that bound, so that no later arithmetic overflows.
inline constexpr double max_hpgl_number = 1073741823.0;

class Hpgl_Reader {
public:
    explicit Hpgl_Reader(Byte_Source& source) : in_(source) { }

    // The next command's mnemonic (upper case) in name; false at the end.
    bool next_command(char name[3]);
    // The next numeric parameter of the current command; false when the
    // command has no more (its terminator, or the next mnemonic, comes
    // first). A damaged parameter is passed over and counted.
    bool number(double& value);
    // The rest of the current command's parameters, up to and including
    // its terminator.
    void end_command();
    // Label text up to terminator (not stored), at most limit bytes kept;
    // false when the input ended first.
    bool label_text(int terminator, std::string& text, std::size_t limit);
    // One raw character parameter (DT, SM): -1 when there is none.
    int raw_char();
    Byte_Source& bytes() { return in_; }
    void set_listener(Pcl_Listener* listener) { listener_ = listener; }

    std::uint64_t garbage() const { return garbage_; }
    std::uint64_t damaged() const { return damaged_; }
    void count_damaged() { ++damaged_; }

private:
    void escape();
    void pcl_mode();

    Byte_Source& in_;
    std::uint64_t garbage_ = 0;
    std::uint64_t damaged_ = 0;
    bool in_pcl_ = false;
    Pcl_Listener* listener_ = nullptr;
};

}  // namespace vector2tlc

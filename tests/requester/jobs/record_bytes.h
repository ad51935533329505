// An independent reading of job record bytes for the tests: offsets and
// widths written out here, not taken from the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sendix::record_bytes {

// Picks text, floats and integers out of raw job file bytes, and loads a file into the vector they
// are picked from. Records lie back to back, 323 bytes each and counted from 0, so record 2 starts
// at byte 646. The caller must make sure that the vector reaches to the end of the field asked
// for.
inline std::string text(const std::vector<std::uint8_t>& file, std::size_t record, std::size_t offset,
                        std::size_t width)
{
    std::string s(reinterpret_cast<const char*>(file.data() + record * 323 + offset), width);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

inline float real(const std::vector<std::uint8_t>& file, std::size_t record, std::size_t offset)
{
    const std::uint8_t* p = file.data() + record * 323 + offset;
    // Put together low byte first whatever the host's byte order: 00 00 C8 42 becomes 0x42C80000,
    // which is 100.0.
    const std::uint32_t bits =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline int integer(const std::vector<std::uint8_t>& file, std::size_t record, std::size_t offset)
{
    const std::uint8_t* p = file.data() + record * 323 + offset;
    // The signed cast keeps negative values: FF FF reads as -1, not 65535.
    return static_cast<std::int16_t>(std::uint16_t(p[0]) | std::uint16_t(p[1]) << 8);
}

inline std::vector<std::uint8_t> read_all(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // A file that cannot be opened gives the same empty vector as an empty one.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace sendix::record_bytes

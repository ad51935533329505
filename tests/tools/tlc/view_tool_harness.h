// Runs the built tlc program for the view and print commands, and reads and
// writes the PBM pictures they exchange.
#pragma once

#include "tests/file_safe_test_name.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/tlc/tlc_process.h"

namespace view_tool {

namespace fs = std::filesystem;

// A 1-bit picture, one int per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    // Row by row from the top: pixel (x, y) sits at y * width + x and holds 0 or 1.
    std::vector<int> pixels;
    Picture() = default;
    Picture(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) { }
    // No range check here. x must stay within 0 to width - 1 and y within 0 to height - 1; x equal
    // to width would address the first pixel of the next row.
    int& at(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    int at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool operator==(const Picture&) const = default;
};

// The result swaps width and height, and each of its pixels is fetched from the source. For a 3 x
// 2 picture the result is 2 x 3, and its top left pixel comes from (0, 1), the source's bottom
// left.
inline Picture turned_clockwise(const Picture& p)
{
    Picture r(p.height, p.width);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            r.at(x, y) = p.at(y, p.height - 1 - x);
    return r;
}

// Mirrors both coordinates and keeps the size: in a 3 x 2 picture (0, 0) comes from (2, 1).
inline Picture turned_half(const Picture& p)
{
    Picture r(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            r.at(x, y) = p.at(p.width - 1 - x, p.height - 1 - y);
    return r;
}

inline void write_pbm(const fs::path& path, const Picture& p)
{
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << p.width << " " << p.height << "\n";
    // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
    const int row_bytes = (p.width + 7) / 8;
    std::vector<char> row(static_cast<std::size_t>(row_bytes));
    for (int y = 0; y < p.height; ++y) {
        // The buffer serves every row and the loop below only sets bits, so ink from the row above
        // would stay without this.
        std::fill(row.begin(), row.end(), 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y))
                row[static_cast<std::size_t>(x / 8)] =
                    static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
        out.write(row.data(), row_bytes);
    }
}

// Reads what tlc writes: "P4\n<w> <h>\n" and the rows.
inline Picture read_pbm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Picture p;
    in >> magic >> p.width >> p.height;
    // Takes the single newline that the extraction of the height leaves behind; otherwise each row
    // would be read one byte off.
    in.get();
    EXPECT_EQ(magic, "P4") << path;
    p.pixels.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 0);
    const int row_bytes = (p.width + 7) / 8;
    std::vector<unsigned char> row(static_cast<std::size_t>(row_bytes));
    for (int y = 0; y < p.height; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), row_bytes);
        for (int x = 0; x < p.width; ++x)
            p.at(x, y) = (row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
    }
    // Reading exactly to the end keeps the stream good, while a short last row sets the fail bit.
    // Bytes after the last row go unnoticed.
    EXPECT_TRUE(in.good()) << path << " is short";
    return p;
}

using tlc_test::file_bytes;
using Outcome = tlc_test::Run_Result;

class View_Tool_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        folder = fs::path(::testing::TempDir()) /
                 ("tlc_view_" + std::to_string(::getpid()) + "_" + test_support::file_safe_test_name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string in(const std::string& name) const { return (folder / name).string(); }

    Outcome tlc(std::vector<std::string> arguments) { return tlc_test::run_tlc(std::move(arguments), folder); }

    // ASSERT_EQ needs a void function and ends only this one, so the calling test goes on after a
    // failure.
    void run_ok(const std::vector<std::string>& arguments)
    {
        Outcome outcome = tlc(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
    }

    // A picture made into a TLC file.
    std::string encoded(const Picture& p, const std::string& name)
    {
        write_pbm(folder / (name + ".pbm"), p);
        run_ok({"encode", in(name + ".pbm"), in(name + ".tlc")});
        return in(name + ".tlc");
    }

    fs::path folder;
};

// Lines, a box and a diagonal over a blank sheet, not symmetric in any axis.
inline Picture sheet(int width, int height)
{
    Picture p(width, height);
    for (int x = 0; x < width; ++x) {
        p.at(x, 0) = 1;
        p.at(x, height * 2 / 3) = 1;
    }
    for (int y = 0; y < height; ++y) {
        p.at(0, y) = 1;
        p.at(width / 5, y) = 1;
    }
    // The box is a fixed 70 x 30 pixels, so the sheet must have room for it; 140 x 40 is enough.
    for (int y = height / 4; y < height / 4 + 30; ++y)
        for (int x = width / 2; x < width / 2 + 70; ++x)
            p.at(x, y) = 1;
    // Runs from the top right corner, one pixel left per step and one down every second step. On a
    // 400 x 300 sheet it goes from (399, 0) to (250, 74).
    for (int i = 0; i < std::min(width, height) / 2; ++i)
        p.at(width - 1 - i, i / 2) = 1;
    return p;
}

}  // namespace view_tool

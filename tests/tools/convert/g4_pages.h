// Pages made to reach every mode and code of G4 (runs past 2 560, edges
// within three pixels and farther, pass modes, noise), at widths that end
// inside a byte and inside a word, in one code or in strips of `rows` lines:
// what our coder and our decoder are both held to against libtiff.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "convert_fixtures.h"

namespace convert_test {

struct G4_Page {
    const char* name;
    std::int32_t width, height, rows;
    std::function<bool(std::int32_t x, std::int32_t y)> ink;

    Bitmap bitmap() const
    {
        Bitmap b = blank(width, height);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (ink(x, y))
                    b.set(x, y);
        return b;
    }
};

inline std::vector<G4_Page> g4_pages()
{
    auto noise = std::make_shared<std::vector<std::uint8_t>>(1 << 20);
    std::mt19937 random(11);
    for (auto& n : *noise)
        n = static_cast<std::uint8_t>(random());
    // Ink at about per_256 / 256 of the pixels, the same at every call.
    const auto noisy = [noise](std::int32_t x, std::int32_t y, int per_256) {
        return (*noise)[(static_cast<std::size_t>(y) * 7919 + static_cast<std::size_t>(x)) % noise->size()] < per_256;
    };
    return {
        {"white page", 1000, 40, 40, [](auto, auto) { return false; }},
        {"black page, runs past 2560", 9000, 20, 20, [](auto, auto) { return true; }},
        {"white and black lines in turn", 5003, 30, 30, [](auto, auto y) { return y % 3 == 1; }},
        {"every run length of both colours", 6001, 64, 64,
         [](auto x, auto y) {
             // Black runs of y * 97 + 1, white gaps of y * 89 + 1, shifted by the line.
             const std::int32_t period = (y * 97 + 1) + (y * 89 + 1);
             return (x + y) % period < y * 97 + 1;
         }},
        {"slanted edges (vertical modes)", 777, 300, 300,
         [](auto x, auto y) { return (x + y / 2) % 50 < 20 || (x - y / 3 + 600) % 70 < 9 || (x * 3 + y) % 211 < 2; }},
        {"lines ending above the next (pass modes)", 515, 200, 200,
         [](auto x, auto y) { return (y % 2 == 0 && (x / 9) % 3 == 1) || (y % 5 == 1 && x % 40 == 7); }},
        {"dithered grey", 1283, 150, 150, [noisy](auto x, auto y) { return noisy(x, y, 128); }},
        {"scattered dots, in strips of 16", 14400, 64, 16, [noisy](auto x, auto y) { return noisy(x, y, 3); }},
        {"scanned dots and bands, in strips of 16", 14400, 64, 16,
         [noisy](auto x, auto y) { return noisy(x, y, 3) || noisy(x + 1, y, 3) || (x / 600 + y / 20) % 7 == 0; }},
        {"ink in the last pixel of each line", 129, 50, 7,
         [](auto x, auto y) { return x == 128 || (x + y) % 13 == 0; }},
        {"ink at both ends of each line", 129, 50, 7,
         [](auto x, auto y) { return x == 0 || x == 128 || (x + y) % 13 == 0; }},
        {"one pixel wide", 1, 30, 30, [](auto, auto y) { return y % 3 == 0; }},
    };
}

}  // namespace convert_test

// An HP-GL plot to a page of 1-bit lines, band by band, in bounded memory:
// a survey run finds the page and how densely each stretch of rows is drawn;
// then rows are taken in groups whose display lists fit the budget (one
// group, from the survey's own recording, for most plots), each rasterised
// in bands and handed to the page output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/vector2tlc/hpgl_reader.h"
#include "tools/vector2tlc/plotter.h"

namespace vector2tlc {

// Where the page's lines go, top to bottom.
class Page_Output {
public:
    virtual ~Page_Output() = default;
    virtual void begin_page(std::int32_t width, std::int32_t height, std::int32_t dpi) = 0;
    // Space for up to lines() lines, stride() bytes apart.
    virtual std::uint8_t* band() = 0;
    virtual std::int32_t lines() const = 0;
    virtual std::size_t stride() const = 0;
    virtual void put_band(std::int32_t count) = 0;
};

// Rasterising threads by default: the processors there are, at most four
// (beyond that the interpreter and the band writer, which run on one,
// decide the time).
int default_threads();

struct Hpgl_Job {
    Plot_Settings plot;
    std::string extra_commands;             // read before the plot
    std::array<double, 4> borders{};        // inches: left, top, right, bottom
    std::size_t memory_budget = 12u << 20;  // display list bytes at once
    std::uint64_t max_primitives = 64'000'000;
    std::int64_t max_page_pixels = 0;  // 0: the converters' own limit
    // Threads that rasterise bands at once.
    int threads = default_threads();
};

struct Hpgl_Outcome {
    bool ok = false;
    std::string problem;  // when not ok
    Plot_Counts counts;
    int passes = 0;                   // runs over the input after the survey
    std::size_t peak_list_bytes = 0;  // the largest group's display list
    std::int32_t width = 0, height = 0;
    // The page (the plot size PS states, with what P1-P2 frame) leaves out
    // ink the plot draws beyond it.
    bool cuts_ink = false;
    // Outline faces the labels asked for that are not installed (their
    // labels were set in the stroke font).
    std::vector<std::string> missing_fonts;
};

// Opens the input afresh for each run over it; null when it cannot be.
using Input_Opener = std::function<std::unique_ptr<Byte_Source>()>;

Hpgl_Outcome convert_hpgl(const Hpgl_Job& job, const Input_Opener& open, Page_Output& out);

}  // namespace vector2tlc

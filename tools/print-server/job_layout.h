// How one drawing of a job lands on the paper, as the requester's job data
// panel and force-size screen promise it: the size answer of a CGM, PDF, EPS
// or PS file, the enlargement, or a force-size sheet with its scale,
// margins, placement and ignore-smaller box, and mirror and invert. A pure
// plan in pixels; page_render carries it out.
#pragma once

#include "jobfile/job_record.h"

#include <cstdint>
#include <string>

namespace spoold {

// The fields of a record that shape its pages.
struct Page_Settings {
    double scale = 100;  // percent; 0 means force size
    // Force size, inches and percent (0: scale to fit).
    double roll_width = 0;
    double length = 0;
    double force_scale = 0;
    double margin_top = 0;
    double margin_bottom = 0;
    double margin_right = 0;
    double margin_left = 0;
    int placement = 3;  // 1 upper left, 2 upper right, 3 centre, 4 lower left, 5 lower right
    bool ignore_smaller = false;
    bool mirror = false;
    bool invert = false;
    // The size answer of a CGM, PDF, EPS or PS file in inches: the drawing
    // is brought to fit it before the enlargement applies. 0: its own size.
    double size_width = 0;
    double size_length = 0;
};

// The record's settings. `size_answer` says whether its PaperWidth and
// PaperLength apply to this file (a CGM or PDF file without "Use Size in
// Image", an EPS or PS file).
Page_Settings page_settings(const sendix::jobfile::JobRecord& record, bool size_answer);

// One command-line word for the renderer, and back.
std::string format_page_settings(const Page_Settings& settings);
bool parse_page_settings(const std::string& text, Page_Settings& settings);

struct Page_Layout {
    std::string problem;  // empty when the page can be printed
    // The sheet, in pixels at the drawing's density.
    std::int32_t page_width = 0;
    std::int32_t page_height = 0;
    // The drawing as rendered (after turning) and its top left on the
    // sheet; it may reach beyond the clip, which is cut off.
    std::int32_t draw_width = 0;
    std::int32_t draw_height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool turned = false;
    bool reduced = false;  // brought down to the roll's width to fit
    // The part of the sheet the drawing may cover: the sheet less the
    // margins.
    std::int32_t clip_x = 0;
    std::int32_t clip_y = 0;
    std::int32_t clip_width = 0;
    std::int32_t clip_height = 0;
    bool mirror = false;
    bool invert = false;
};

// The plan for a drawing of width x height pixels at `density` on a roll
// `roll_inches` wide. Only 512 x 512 tiles can be turned (`can_turn`).
Page_Layout plan_job_page(const Page_Settings& settings, std::int32_t width, std::int32_t height, std::int32_t density,
                          double roll_inches, bool can_turn);

// Longest page the server lays out, in pixels (the converters' own limit).
inline constexpr std::int32_t max_page_pixels = 2097152;

}  // namespace spoold

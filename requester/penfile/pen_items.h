// Reading a pen file the way the vector converter's options are built from
// it: item by item, by position, and the option texts made from the values.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendix::penfile {

// The file's items: an item ends at a comma or at a line end (CR LF or LF).
std::vector<std::string_view> pen_file_items(std::string_view text);

// The border and Calcomp values, which a conversion without a readable pen
// file takes from the last pen file read in this run (zeros before any).
struct PenBorderValues {
    double left = 0;  // inches: the file's value divided by 1016
    double right = 0;
    double top = 0;
    double bottom = 0;
    long long checksum = 0;  // 1 unless the item's text is exactly "Off"
    long long sync_char = 0;
    long long end_of_msg = 0;
    long long steps_per_inch = 0;
    friend bool operator==(const PenBorderValues&, const PenBorderValues&) = default;
};

struct PenItemValues {
    bool is_pen_file = false;  // the first item is exactly "[PenSettings]"
    bool complete = false;     // every item the reading asks for was there
    std::array<long long, 256> widths{};
    std::array<long long, 256> patterns{};
    long long resolution = 0;
    bool force_pens = false;  // the item's number is 1
    bool use_colors = false;
    PenBorderValues borders;
};

// Numbers are the number at the start of the text after an item's first "="
// (0 when it starts with none), made whole with halves going to the even
// neighbour; a missing item reads as 0 ("Off" for nothing).
PenItemValues read_pen_items(std::span<const std::string_view> items);

// " -p 0,w0,p0,1,w1,p1,...,255,w255,p255 -d <dpi>[ <extra>][ -u][ -c]":
// the pen options; `extra_command` is the configuration's AddHpglCmd.
std::string pen_options_text(const PenItemValues& values, std::string_view extra_command);

// "-B left,top,right,bottom -C checksum,sync,eom,steps " (with its trailing blank),
// every number in plain decimal form.
std::string border_options_text(const PenBorderValues& values);

}  // namespace sendix::penfile

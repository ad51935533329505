// Positional reading of pen files for the vector converter.
#include "penfile/pen_items.h"

#include "text/byte_text.h"
#include "text/number_text.h"

#include <span>

namespace sendix::penfile {
namespace {

// Cuts a pen file's text into items, reads them by position into PenItemValues and turns those
// values into the converter's option texts. The items go from pen_file_items to read_pen_items,
// where one cursor hands them out in file order, so a read added or left out shifts every value
// after it. The items are views into the text, which has to outlive them.
std::string_view after_equals(std::string_view item)
{
    const std::size_t eq = item.find('=');
    return eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
}

// "X=12.5" gives 12 and "X=13.5" gives 14; an item without "=" gives 0.
long long whole(std::string_view item)
{
    const double v = text::round_to_even(text::number_at_start(after_equals(item)));
    // A number too large for any option reads as 0 rather than overflowing.
    return v > -1e15 && v < 1e15 ? static_cast<long long>(v) : 0;
}

// Past the end it hands out empty items and notes that in short_, which is never cleared. The
// reading can so run to its last line without checks and ask once whether everything was there.
class ItemCursor {
public:
    explicit ItemCursor(std::span<const std::string_view> items) : items_(items) { }
    std::string_view next()
    {
        if (at_ >= items_.size()) {
            short_ = true;
            return {};
        }
        return items_[at_++];
    }
    void skip(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            next();
    }
    bool ran_short() const { return short_; }

private:
    std::span<const std::string_view> items_;
    std::size_t at_ = 0;
    bool short_ = false;
};

}  // namespace

// An empty line or two commas in a row give an empty item, which keeps the later positions right.
// A separator at the very end adds none: "a,,b" with a line end gives three items, the middle one
// empty.
std::vector<std::string_view> pen_file_items(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(",\r\n", start);
        if (end == std::string_view::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, end - start));
        // CR LF ends one item, not two.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return items;
}

PenItemValues read_pen_items(std::span<const std::string_view> items)
{
    PenItemValues v;
    ItemCursor in(items);
    if (in.next() != "[PenSettings]")
        return v;
    v.is_pen_file = true;
    for (std::size_t n = 0; n < v.widths.size(); ++n) {
        v.widths[n] = whole(in.next());
        v.patterns[n] = whole(in.next());
    }
    in.skip(2);
    v.resolution = whole(in.next());
    v.force_pens = whole(in.next()) == 1;
    v.use_colors = whole(in.next()) == 1;
    in.skip(4);
    // The file's order is left, right, top, bottom; 508 becomes 0.5 inch.
    v.borders.left = double(whole(in.next())) / 1016.0;
    v.borders.right = double(whole(in.next())) / 1016.0;
    v.borders.top = double(whole(in.next())) / 1016.0;
    v.borders.bottom = double(whole(in.next())) / 1016.0;
    in.skip(2);
    const std::string_view checksum = in.next();
    // A missing item is empty, not "Off", and so gives 1.
    v.borders.checksum = after_equals(checksum) == "Off" ? 0 : 1;
    v.borders.sync_char = whole(in.next());
    v.borders.end_of_msg = whole(in.next());
    v.borders.steps_per_inch = whole(in.next());
    // The reads and skips add up to 532 items: the heading, 512 for the pens and 19 after them.
    // Further items are ignored.
    v.complete = !in.ran_short();
    return v;
}

std::string pen_options_text(const PenItemValues& values, std::string_view extra_command)
{
    std::string p = " -p ";
    for (std::size_t n = 0; n < values.widths.size(); ++n) {
        if (n > 0)
            p += ",";
        p += std::to_string(n) + "," + std::to_string(values.widths[n]) + "," + std::to_string(values.patterns[n]);
    }
    p += " -d " + std::to_string(values.resolution);
    if (!extra_command.empty()) {
        p += " ";
        p += extra_command;
    }
    if (values.force_pens)
        p += " -u";
    if (values.use_colors)
        p += " -c";
    return p;
}

// Top comes before right here, unlike in the file.
std::string border_options_text(const PenBorderValues& b)
{
    return "-B " + text::plain_decimal(b.left) + "," + text::plain_decimal(b.top) + "," + text::plain_decimal(b.right) +
           "," + text::plain_decimal(b.bottom) + " -C " + text::plain_decimal(double(b.checksum)) + "," +
           text::plain_decimal(double(b.sync_char)) + "," + text::plain_decimal(double(b.end_of_msg)) + "," +
           text::plain_decimal(double(b.steps_per_inch)) + " ";
}

}  // namespace sendix::penfile

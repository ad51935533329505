// tlc print FILE OUT.pbm --page WxH [--part X,Y,W,H] [--no-enlarge]: the
// image rendered onto one page as the viewer prints it, the page as PBM.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/pbm.h"
#include "viewer/engine/print_render.h"

namespace tlc {

namespace {

// Writes every line it gets as a PBM row.
class Pbm_Page : public engine::Line_Sink {
public:
    // Constructing out_ already creates the file and writes the PBM header. The page size must be
    // set before sink_line_bytes() is asked about this sink, as blank_ takes its length from the
    // answer.
    Pbm_Page(const char* path, std::int32_t width, std::int32_t height) : out_(path, width, height)
    {
        page_width = width;
        page_height = height;
        blank_.assign(engine::sink_line_bytes(*this), 0);
    }
    void begin_page(std::int32_t, std::int32_t, std::int32_t) override { }
    // Null bits stand for count blank lines, written from blank_, whose zero bits are white in
    // PBM. Rows go out one at a time because the sink's stride need not equal the PBM row length;
    // write_rows takes just row_bytes() from each.
    void put_lines(const std::uint8_t* bits, std::int32_t count) override
    {
        const std::size_t stride = engine::sink_line_bytes(*this);
        for (std::int32_t i = 0; i < count; ++i)
            out_.write_rows(bits ? bits + stride * static_cast<std::size_t>(i) : blank_.data(), 1);
    }
    // Finishing closes the output, so one Pbm_Page serves a single page.
    void end_page() override { out_.finish(); }

private:
    Pbm_Writer out_;
    std::vector<std::uint8_t> blank_;
};

// Splits at the first lower-case "x": "2480x3508" gives 2480 and 3508. A second "x" stays in the
// height text and is refused there. The upper limit of 1048576 keeps both values within 32 bits.
void parse_page(const char* text, std::int64_t& width, std::int64_t& height)
{
    const char* cross = std::strchr(text, 'x');
    if (!cross)
        fail("--page wants WxH in pixels, not \"%s\"", text);
    std::string first(text, cross);
    width = parse_integer(first.c_str(), 1, 1 << 20, "--page width");
    height = parse_integer(cross + 1, 1, 1 << 20, "--page height");
}

// Takes exactly four numbers. For "0,10,200,100" the first three passes each stop at a comma and
// move p behind it; the fourth takes the rest, "100", and fails if another comma follows.
// Positions may be 0, but sizes start at 1.
void parse_part(const char* text, engine::Print_Part& part)
{
    std::int64_t values[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        const char* end = std::strchr(p, ',');
        std::string item = end && i < 3 ? std::string(p, end) : std::string(p);
        if ((i < 3 && !end) || (i == 3 && std::strchr(p, ',')))
            fail("--part wants X,Y,W,H, not \"%s\"", text);
        values[i] = parse_integer(item.c_str(), i < 2 ? 0 : 1, INT32_MAX, i < 2 ? "--part position" : "--part size");
        p = end ? end + 1 : p;
    }
    part = {static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
            static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
}

}  // namespace

int print_command(int argc, char** argv)
{
    Command_Line line("print", argc, argv, {{"page", true}, {"part", true}, {"no-enlarge", false}}, 2, 2);
    if (!line.has("page"))
        fail("print: --page WxH is required");
    std::int64_t width = 0;
    std::int64_t height = 0;
    parse_page(line.value("page"), width, height);
    engine::Print_Part part{};
    if (line.has("part"))
        parse_part(line.value("part"), part);
    refuse_same_file(line.positional(0), line.positional(1));
    // The input must be readable before the page file is created.
    std::FILE* probe = std::fopen(line.positional(0), "rb");
    if (!probe)
        fail("cannot open %s", line.positional(0));
    std::fclose(probe);
    // This creates or truncates the output, so the same-file check and the probe have to come
    // first. The writer keeps the path pointer, which stays valid because line outlives page.
    Pbm_Page page(line.positional(1), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    remove_on_failure(line.positional(1));
    // A null part tells the renderer that no --part was given. A non-zero result ends in fail(),
    // which also deletes the registered page file.
    if (engine::render_print(line.positional(0), &page, line.has("part") ? &part : nullptr, line.has("no-enlarge")) !=
        0)
        fail("cannot print \"%s\"", line.positional(0));
    remove_on_failure(nullptr);
    return 0;
}

}  // namespace tlc

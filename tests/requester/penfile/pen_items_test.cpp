// The pen file read item by item, as the vector converter's options are made from it.
#include "penfile/pen_file.h"
#include "penfile/pen_items.h"

#include <gtest/gtest.h>

namespace sendix::penfile {
namespace {

// Checks how pen file text becomes the converter's command options. A table is written by
// pen_file_text, cut into items by pen_file_items, read into PenItemValues by read_pen_items and
// turned into text by pen_options_text and border_options_text. Tests that need odd or short input
// edit the text before it is cut. The table here gives the first and last pen distinct values, so
// a shift of even one item shows at either end.
PenTable converter_table()
{
    PenTable t;
    t.Widths[0] = 10;
    t.Patterns[0] = 5;
    t.Widths[255] = 255;
    t.Patterns[255] = opaque_pattern;
    t.PlotFileDPI = 300;
    t.ForcePens = 1;
    t.UseColors = 1;
    t.LeftBorder = 254;
    t.RightBorder = 1016;
    t.TopBorder = 0;
    t.BottomBorder = 508;
    t.Checksum = 0;
    t.SyncChar = 22;
    t.EndOfMsg = 3;
    t.StepsPerInch = 400;
    return t;
}

// The items are views into text, so text has to stay alive until read_pen_items has returned.
PenItemValues read_text(const std::string& text)
{
    const auto items = pen_file_items(text);
    return read_pen_items(items);
}

TEST(PenItems, ItemsEndAtCommasAndLineEnds)
{
    using V = std::vector<std::string_view>;
    // A blank line yields an empty item, which keeps later positions in step, and a last item
    // without a line end still counts.
    EXPECT_EQ(pen_file_items("a,b\r\nc\n\r\nd"), (V{"a", "b", "c", "", "d"}));
    EXPECT_EQ(pen_file_items("x,\r\n"), (V{"x", ""}));
    EXPECT_EQ(pen_file_items(""), V{});
}

TEST(PenItems, ReadsEveryValueByPosition)
{
    const PenItemValues v = read_text(pen_file_text(converter_table()));
    EXPECT_TRUE(v.is_pen_file);
    EXPECT_TRUE(v.complete);
    EXPECT_EQ(v.widths[0], 10);
    EXPECT_EQ(v.patterns[0], 5);
    EXPECT_EQ(v.widths[1], 4);
    EXPECT_EQ(v.patterns[255], 16);  // opaque, written as name 16
    EXPECT_EQ(v.resolution, 300);
    EXPECT_TRUE(v.force_pens);
    EXPECT_TRUE(v.use_colors);
    // Borders turn from steps into inches at 1016 to the inch: 254 gives 0.25 and 508 gives 0.5.
    EXPECT_EQ(v.borders, (PenBorderValues{0.25, 1.0, 0.0, 0.5, 0, 22, 3, 400}));
}

TEST(PenItems, NumbersAreMadeWholeHalfToEven)
{
    std::string text = pen_file_text(converter_table());
    // Each length covers the old key and value exactly, leaving the line end in place so the item
    // count does not change.
    text.replace(text.find("Pen0Width=10"), 12, "Pen0Width=4.5");
    text.replace(text.find("Pen1Width=4"), 11, "Pen1Width=5.5");
    text.replace(text.find("PlotFileDPI=300"), 15, "PlotFileDPI=x");
    const PenItemValues v = read_text(text);
    EXPECT_EQ(v.widths[0], 4);
    EXPECT_EQ(v.widths[1], 6);
    EXPECT_EQ(v.resolution, 0);  // no number: 0
}

TEST(PenItems, OptionTexts)
{
    const PenItemValues v = read_text(pen_file_text(converter_table()));
    const std::string p = pen_options_text(v, "IN;");
    // Every pen contributes three numbers, its index, width and pattern, so pen 0 gives 0,10,5 and
    // pen 1 gives 1,4,0.
    EXPECT_EQ(p.rfind(" -p 0,10,5,1,4,0,2,4,0,", 0), 0u) << p.substr(0, 40);
    EXPECT_NE(p.find(",255,255,16 -d 300 IN; -u -c"), std::string::npos);
    EXPECT_EQ(p.substr(p.size() - 2), "-c");

    PenItemValues plain = v;
    plain.force_pens = false;
    plain.use_colors = false;
    const std::string q = pen_options_text(plain, "");
    EXPECT_EQ(q.substr(q.size() - 18), ",255,255,16 -d 300");

    // The option order is left, top, right, bottom, unlike the struct, which has right before top.
    // A leading zero is dropped, so 0.25 becomes .25, and the text ends in a space.
    EXPECT_EQ(border_options_text(v.borders), "-B .25,0,1,.5 -C 0,22,3,400 ");
    EXPECT_EQ(border_options_text(PenBorderValues{}), "-B 0,0,0,0 -C 0,0,0,0 ");
}

TEST(PenItems, OtherFilesAndShortFiles)
{
    EXPECT_FALSE(read_text("[PENSETTINGS]\r\nPen0Width=4\r\n").is_pen_file);
    EXPECT_FALSE(read_text("").is_pen_file);
    const std::string text = pen_file_text(converter_table());
    // The resolution stands before the borders in the layout, so it survives this cut.
    const PenItemValues cut = read_text(text.substr(0, text.find("[Borders]")));
    EXPECT_TRUE(cut.is_pen_file);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.resolution, 300);
    EXPECT_EQ(cut.borders.left, 0.0);    // missing items read as 0
    EXPECT_EQ(cut.borders.checksum, 1);  // and a missing checksum is not "Off"
}

}  // namespace
}  // namespace sendix::penfile

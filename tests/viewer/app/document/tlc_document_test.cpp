// The document: a TLC file opens once and every display and print borrows
// it; anything else is refused with the message the user sees.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/document/tlc_document.h"
#include "viewer/engine/file_list.h"

namespace corvina::document {
namespace {

using display::test::Temp_Path;

class TlcDocumentTest : public display::test::Display_Test {
protected:
    static long ink_shown(display::Screen_Display& view)
    {
        const display::test::Recording_Surface surface = paint_all(view);
        return std::count(surface.pixels.begin(), surface.pixels.end(), display::test::ink);
    }
};

// One open of the file, however many windows show it: the displays borrow
// the document's stores, and the file closes with the last of them (the
// bird's reduced image has a temporary file of its own).
TEST_F(TlcDocumentTest, OneOpenServesEveryDisplay)
{
    Temp_Path path("doc-shared");
    display::test::write_with_miniview(path.path, display::test::marked_drawing(2000, 1200), 250, 150);
    const int streams = engine::File_List::open_stream_count();
    auto doc = Tlc_Document::opened(path.path);
    ASSERT_TRUE(doc->is_open()) << doc->message();
    EXPECT_EQ(doc->path(), path.path);
    ASSERT_NE(doc->miniview(), nullptr);
    EXPECT_EQ(doc->miniview_piece_width(), 63);
    EXPECT_EQ(doc->miniview_piece_height(), 50);
    EXPECT_EQ(doc->file_size(), static_cast<std::int64_t>(std::filesystem::file_size(path.path)));
    EXPECT_EQ(engine::File_List::open_stream_count(), streams + 1);
    {
        display::Screen_Display view, bird;
        ASSERT_EQ(view.open_document(doc), 0);
        ASSERT_EQ(bird.open_document(doc), 0);
        EXPECT_EQ(view.main_reader(), doc->image());
        EXPECT_EQ(bird.main_reader(), doc->image());
        EXPECT_EQ(engine::File_List::open_stream_count(), streams + 1);
        EXPECT_EQ(view.source_kind(), display::Source_Kind::miniview);
        view.set_window(0, 0, 300, 200);
        bird.set_window(0, 0, 120, 80);
        bird.set_visible_edges({0, 0, 2000, 1200});
        EXPECT_GT(ink_shown(view), 0);
        EXPECT_GT(ink_shown(bird), 0);
        // The displays still hold the document.
        doc.reset();
        EXPECT_GT(ink_shown(view), 0);
    }
    EXPECT_EQ(engine::File_List::open_stream_count(), streams);
    EXPECT_TRUE(support::test::reports.empty());
}

TEST_F(TlcDocumentTest, RefusesWhatIsNotATlcFileOrCannotBeRead)
{
    Temp_Path text("doc-text");
    {
        std::FILE* f = std::fopen(text.path.c_str(), "wb");
        std::fputs("TLC? no.", f);
        std::fclose(f);
    }
    Temp_Path missing("doc-missing");
    const std::string folder = ::testing::TempDir();
    struct Case {
        std::string path;
        Open_Result result;
        std::string message;
    };
    const Case cases[] = {
        {text.path, Open_Result::not_tlc, "\"" + text.path + "\" is not a valid TLC file"},
        {folder, Open_Result::not_tlc, "\"" + folder + "\" is not a valid TLC file"},
        {missing.path, Open_Result::cannot_open, "Cannot open \"" + missing.path + "\": No such file or directory"},
    };
    const int streams = engine::File_List::open_stream_count();
    for (const Case& c : cases) {
        Tlc_Document doc;
        EXPECT_EQ(doc.open(c.path), c.result) << c.path;
        EXPECT_EQ(doc.message(), c.message);
        EXPECT_FALSE(doc.is_open());
        EXPECT_EQ(doc.image(), nullptr);
        EXPECT_EQ(doc.path(), "");
        display::Screen_Display view;
        EXPECT_EQ(view.open_document(Tlc_Document::opened(c.path)), 1);
        EXPECT_FALSE(view.has_main_reader());
    }
    EXPECT_EQ(engine::File_List::open_stream_count(), streams);
}

}  // namespace
}  // namespace corvina::document

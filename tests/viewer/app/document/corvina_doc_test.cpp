// Opening a document: a TLC file opens, anything else is refused with the
// message the user sees, and the document keeps no path then.
#include <cstdio>

#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/document/corvina_doc.h"
#include "viewer/engine/file_list.h"

namespace document {
namespace {

using display::test::Temp_Path;

class CorvinaDocTest : public display::test::Display_Test {};

TEST_F(CorvinaDocTest, OpensATlcFileAndLetsItGo)
{
    Temp_Path path("doc-ok");
    display::test::write_blank_tlc(path.path, 700, 300);
    const int streams = engine::File_List::open_stream_count();
    Corvina_Doc doc;
    EXPECT_EQ(doc.open_document(path.path), Open_Result::ok);
    EXPECT_EQ(doc.path(), path.path);
    EXPECT_TRUE(doc.is_open());
    // Validation closed the file again.
    EXPECT_EQ(engine::File_List::open_stream_count(), streams);
}

TEST_F(CorvinaDocTest, RefusesWhatIsNotATlcFileOrCannotBeRead)
{
    Temp_Path text("doc-text");
    {
        std::FILE* f = std::fopen(text.path.c_str(), "wb");
        std::fputs("TLC? no.", f);
        std::fclose(f);
    }
    Temp_Path missing("doc-missing");
    Corvina_Doc doc;
    EXPECT_EQ(doc.open_document(text.path), Open_Result::not_tlc);
    EXPECT_EQ(doc.message(), "\"" + text.path + "\" is not a valid TLC file");
    EXPECT_FALSE(doc.is_open());
    EXPECT_EQ(doc.open_document(missing.path), Open_Result::cannot_open);
    EXPECT_NE(doc.message().find(missing.path), std::string::npos);
    EXPECT_FALSE(doc.is_open());
}

}  // namespace
}  // namespace document

/*
 * Checks how lines describing file types become the entries of a file type chooser, and how a path
 * gets its kind from the same lines. In such a line the first word is the label, the second the
 * extension and the last the kind. file_type_entries turns each line into an entry and adds a
 * joined All entry at the end, FileTypeFilter holds the choice among them, and convert_kind looks
 * up a path's extension.
 */
#include "selection/file_types.h"

#include <gtest/gtest.h>

namespace sendix::selection {
namespace {

// The last line has wildcards in its extension and a lower-case kind, which convert_kind is
// expected to return as V.
const QStringList types = {
    QStringLiteral("HPGL PLT HP-GL/2 plot V"),
    QStringLiteral("HPGL HPG plot V"),
    QStringLiteral("TIFF TIF G4 raster R"),
    QStringLiteral("Calcomp 9?? vector v"),
};

TEST(FileTypeEntries, LabelPatternAndTheJoinedAllEntry)
{
    const auto entries = file_type_entries(types);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].text, QStringLiteral("HPGL  (*.PLT)"));
    EXPECT_EQ(entries[0].pattern, QStringLiteral("*.PLT"));
    EXPECT_EQ(entries[2].text, QStringLiteral("TIFF  (*.TIF)"));
    EXPECT_EQ(entries[3].pattern, QStringLiteral("*.9??"));
    // The label says *.*, but the pattern joins only the listed extensions, so a file of no listed
    // type is not shown under All.
    EXPECT_EQ(entries[4].text, QStringLiteral("All  (*.*)"));
    EXPECT_EQ(entries[4].pattern, QStringLiteral("*.PLT;*.HPG;*.TIF;*.9??"));
    EXPECT_EQ(pattern_list(entries[4].pattern).size(), 4);
}

TEST(FileTypeEntries, PatternIsTheWholeExtensionWordTheKindAlsoReads)
{
    // Two- and four-letter words: a pattern cut to three characters showed
    // "*.PS " (with a blank) and "*.TIF", hiding .ps and .tiff files even under "All".
    const QStringList words = {QStringLiteral("PS PS V"), QStringLiteral("TIFF TIFF R"),
                               QStringLiteral("CALS CALS  R")};
    const auto entries = file_type_entries(words);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].pattern, QStringLiteral("*.PS"));
    EXPECT_EQ(entries[1].pattern, QStringLiteral("*.TIFF"));
    EXPECT_EQ(entries[2].pattern, QStringLiteral("*.CALS"));
    EXPECT_EQ(entries[3].pattern, QStringLiteral("*.PS;*.TIFF;*.CALS"));
    EXPECT_EQ(convert_kind(words, QStringLiteral("/d/a.ps")), QStringLiteral("V"));
    EXPECT_EQ(convert_kind(words, QStringLiteral("/d/b.tiff")), QStringLiteral("R"));
    // The whole word has to match: tif is only the beginning of TIFF and gets no kind.
    EXPECT_EQ(convert_kind(words, QStringLiteral("/d/b.tif")), QString());
}

TEST(FileTypeFilter, StartsAtAllAndTakesOnlyItsOwnEntries)
{
    FileTypeFilter filter;
    // Before set_types there are no entries to choose from, and every file is let through.
    EXPECT_EQ(filter.patterns(), QStringList{QStringLiteral("*")});
    filter.set_types(types, QStringLiteral("All"));
    // Four types take 0 to 3, so All is entry 4.
    EXPECT_EQ(filter.chosen(), 4);
    EXPECT_EQ(filter.patterns().size(), 4);
    EXPECT_TRUE(filter.choose(2));
    EXPECT_EQ(filter.patterns(), QStringList{QStringLiteral("*.TIF")});
    // One past the last entry. A refused choice leaves the earlier one, 2, in place.
    EXPECT_FALSE(filter.choose(5));
    EXPECT_FALSE(filter.choose(-1));
    EXPECT_EQ(filter.chosen(), 2);
}

TEST(FileTypeEntries, NoTypesStillGiveAnAllEntryThatShowsFiles)
{
    const auto entries = file_type_entries({});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, QStringLiteral("All  (*.*)"));
    // Joining no patterns would give an empty one, so a plain * stands in.
    EXPECT_EQ(entries[0].pattern, QStringLiteral("*"));
}

TEST(ConvertKind, MatchesTheExtensionWordInOrder)
{
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"/plots/site.plt", "V"}, {"/plots/SITE.Tif", "R"}, {"/plots/a.b/noext", ""},
        {"/plots/x.doc", ""},     {"/plots/x.9", "V"},      {"/plots/x.912", "V"},
        {"/plots/x.9123", "V"},   {"/plots/x.812", ""},     {"/plots/x.hpg", "V"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert_kind(types, QString::fromUtf8(c.name)), QString::fromUtf8(c.kind)) << c.name;
}

}  // namespace
}  // namespace sendix::selection

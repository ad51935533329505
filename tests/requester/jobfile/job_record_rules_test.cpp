// The rules by which the job writer fills each record.
#include "jobfile/job_record_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sendix::jobfile {
namespace {

// The path loses its outer blanks but keeps the inner ones. The name is what follows the last
// slash, with its dots kept; a text without a slash is its own name.
TEST(JobRecordRules, EntryPathAndName)
{
    EXPECT_EQ(job_entry_path("  /plots/Long name plot.plt  "), "/plots/Long name plot.plt");
    EXPECT_EQ(job_entry_name("/plots/plan.rev.cgm"), "plan.rev.cgm");
    EXPECT_EQ(job_entry_name("readme"), "readme");
    // The scan placeholder is no path; its record names it cut to 12 bytes.
    JobRecord scan;
    scan.Path = job_entry_path(scan_placeholder_entry);
    scan.FileName = job_entry_name(scan.Path);
    // The round trip through the bytes applies the field widths, so the cut shows up here and not
    // in job_entry_name's own result. The backslash stays in the path but does not reach the name.
    const JobRecord back = decode_job_record(encode_job_record(scan));
    EXPECT_EQ(back.Path, "\\PlaceHolderFile");
    EXPECT_EQ(back.FileName, "PlaceHolderF");
}

TEST(JobRecordRules, SizeGroupGoesByTheLastExtension)
{
    // Letter case is ignored and only the part after the last dot of the file name counts. So
    // "cgm" without a dot has no extension, the dot in the directory "/a.cgm" is not looked at,
    // and "x.cgm.plt" goes by plt.
    const std::pair<const char*, SizeGroup> cases[] = {
        {"plan.rev.cgm", SizeGroup::Cgm}, {"/a/B.PDF", SizeGroup::Pdf},   {"x.eps", SizeGroup::EpsPs},
        {"x.Ps", SizeGroup::EpsPs},       {"readme", SizeGroup::None},    {"cgm", SizeGroup::None},
        {"/a.cgm/plan", SizeGroup::None}, {"x.cgm.plt", SizeGroup::None},
    };
    for (const auto& [name, group] : cases)
        EXPECT_EQ(size_group(name), group) << name;
}

TEST(JobRecordRules, SizeAnswersPerGroupAndJobWrite)
{
    SizeAnswers answers;
    // The last argument is the Set Remaining choice: given as true for CGM it stops further
    // questions for that group, while PDF is still asked.
    answers.answered(SizeGroup::EpsPs, SizeAnswer{36, 48, true}, false);
    answers.answered(SizeGroup::Cgm, SizeAnswer{24, 36, false}, true);
    EXPECT_FALSE(answers.asks(SizeGroup::Cgm));
    EXPECT_TRUE(answers.asks(SizeGroup::Pdf));  // each group separately

    // A new job write resets the question and the tick but not the size. CGM was answered unticked
    // with width 24; it comes back ticked, still with 24.
    answers.start_job_write();
    EXPECT_TRUE(answers.asks(SizeGroup::Cgm));           // Set Remaining holds for one job write
    EXPECT_TRUE(answers.answer(SizeGroup::Cgm).option);  // CGM and PDF start ticked
    EXPECT_TRUE(answers.answer(SizeGroup::Pdf).option);
    EXPECT_EQ(answers.answer(SizeGroup::Cgm).width, 24);   // the size is remembered
    EXPECT_TRUE(answers.answer(SizeGroup::EpsPs).option);  // EPS and PS keep the run's last answer
    // The second round unticks EPS and PS to show that their option really is carried over and not
    // set to ticked at the start. PDF was never answered, so it has a ticked option but no given
    // size.
    answers.answered(SizeGroup::EpsPs, SizeAnswer{36, 48, false}, false);
    answers.start_job_write();
    EXPECT_FALSE(answers.answer(SizeGroup::EpsPs).option);
    EXPECT_FALSE(answers.answer(SizeGroup::Pdf).given);
}

TEST(JobRecordRules, PaperSizeInInchesUnlessEnglish)
{
    // Metric sizes are millimetres: 914 / 25.4 is about 35.98 inches.
    EXPECT_NEAR(paper_inches(914, "METRIC"), 35.98, 0.005);
    EXPECT_FLOAT_EQ(paper_inches(36, "english"), 36.0f);
    EXPECT_NEAR(paper_inches(254, "Englishx"), 10.0, 1e-6);  // not exactly ENGLISH counts as metric
}

TEST(JobRecordRules, PointerFileTakesTheNameUpToItsFirstDot)
{
    // Here the first dot ends the name, unlike the extension rule of size_group, which looks at
    // the last one: "plan.rev.cgm" gives "plan.PTR". The file's content is the full path, closed
    // by CR and LF.
    EXPECT_EQ(pointer_file_name("Long name plot.plt"), "Long name plot.PTR");
    EXPECT_EQ(pointer_file_name("plan.rev.cgm"), "plan.PTR");
    EXPECT_EQ(pointer_file_name("readme"), "readme.PTR");
    EXPECT_EQ(pointer_file_text("/plots/Long name plot.plt"), "/plots/Long name plot.plt\r\n");
}

TEST(JobRecordRules, ConverterKindFromTheInputTypeTable)
{
    // The kind is the last field of a row. "broken" has too few fields and the "NoKind" row ends
    // in a letter that is no kind, so both are passed over; d.cal then finds the Calcomp row,
    // whose small v comes back as "V".
    const std::vector<std::string> table{
        "HPGL plt hp2 V", "TIFF tif tiff r", "Group4 G?? fax R", "broken", "NoKind cal x Q", "Calcomp cal 906 v",
    };
    // Without a matching row the kind is a single blank, which is also how an empty record's kind
    // reads back. An extension in a directory name does not match.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/a.PLT", "V"},  {"/p/b.tif", "R"}, {"/p/c.g4", "R"},  // "?" also matches nothing at the end
        {"/p/c.gxyz", "R"},                                       // characters beyond the pattern are not compared
        {"/p/d.cal", "V"},  {"/p/e.doc", " "}, {"/p/readme", " "}, {"/p.plt/readme", " "},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(converter_kind(path, table), kind) << path;
}

TEST(JobRecordRules, ScaleCopiesAndTextPosFromTheirTexts)
{
    EXPECT_FLOAT_EQ(print_scale_value("66.7%"), 66.7f);
    EXPECT_FLOAT_EQ(print_scale_value("100.0%"), 100.0f);
    EXPECT_FLOAT_EQ(print_scale_value("Force Size"), 0.0f);
    // 400 nines are far beyond a float's range of about 3.4e38. The result must stay finite,
    // because it goes into the record as a 4-byte float.
    EXPECT_TRUE(std::isfinite(print_scale_value(std::string(400, '9') + "%")));
    // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. Values outside 1 to 999 are
    // not moved to the nearest limit but become 1.
    const std::pair<const char*, int> copies[] = {
        {"3", 3}, {"2.5", 2}, {"3.5", 4}, {"999", 999}, {"1000", 1}, {"0", 1}, {"-4", 1}, {"abc", 1}, {"99999999", 1},
    };
    for (const auto& [text, value] : copies)
        EXPECT_EQ(copies_value(text), value) << text;
    EXPECT_FLOAT_EQ(text_size_value("0.125 in"), 0.125f);
    // The same rounding to even holds below zero: -1.5 gives -2. The unit after the number is
    // ignored.
    EXPECT_EQ(text_pos_value("2.5"), 2);
    EXPECT_EQ(text_pos_value("-1.5cm"), -2);
}

TEST(JobRecordRules, FieldsNotInUseCarryTheLastWrittenValues)
{
    CarriedJobValues carried;
    JobRecord scaled;
    carried.apply(scaled, false, false);
    EXPECT_EQ(scaled.RollWidth, 0.0f);  // zeros before any
    EXPECT_EQ(scaled.PaperWidth, 0.0f);

    JobRecord forced;
    forced.RollWidth = 36;
    forced.Placement = 2;
    forced.IgnoreSmaller = 1;
    forced.PaperWidth = 11;
    forced.PaperOption = 1;
    // With both flags true the record keeps its own values, and carried remembers them for later
    // records.
    carried.apply(forced, true, true);
    EXPECT_EQ(forced.RollWidth, 36.0f);

    JobRecord later;
    later.RollWidth = 99;  // whatever the form held: not in use
    later.PaperWidth = 99;
    // With both flags false the direction is reversed: the remembered 36 and 11 replace the 99s in
    // the record.
    carried.apply(later, false, false);
    EXPECT_EQ(later.RollWidth, 36.0f);
    EXPECT_EQ(later.Placement, 2);
    EXPECT_EQ(later.IgnoreSmaller, 1.0f);
    EXPECT_EQ(later.PaperWidth, 11.0f);
    EXPECT_EQ(later.PaperOption, 1.0f);
}

}  // namespace
}  // namespace sendix::jobfile

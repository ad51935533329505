// A job's write input gathered from its models, and a job read back into the
// job data, without a window.
#include "jobs/job_request.h"

#include "config/sendix_config.h"
#include "jobfile/job_file.h"
#include "penfile/pen_file.h"
#include "schemes/force_size_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::jobs {
namespace {

// Checks the two ways between the job form's data and a job file, with no window involved. For
// writing, job_write_input collects the entries, the force-size values, the configuration and the
// pen file's resolution into one input. For reading, job_from_read_back builds new job data on top
// of the previous data and puts force-size values into the settings object it is given. A caller
// therefore gets its result in two places, the returned job and the changed settings.
TEST(JobRequest, ForceSizeValuesAndPenResolutionComeFromTheirModels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    config::SendixConfig config;
    config.Units = QStringLiteral("ENGLISH");
    config.ConvertTypes = {QStringLiteral("HPGL PLT V")};
    // The settings take their units when they are constructed, so config.Units has to be set
    // before this line.
    schemes::ForceSizeSettings force_size(dir.filePath(QStringLiteral("Settings")), config.Units);
    // The margins are texts with a unit and the left one is the last of the four, which is why
    // 2.00" is expected as 2.0 below. The closing true is the flag that comes back as
    // ignore_smaller.
    force_size.set(
        {"36.0\"", "48.00\"", "50.0%", schemes::Placement::LowerRight, {"0.50\"", "0.25\"", "1.00\"", "2.00\""}}, true);
    penfile::PenTable fine;
    fine.PlotFileDPI = 200;
    const QString pen = dir.filePath(QStringLiteral("Fine.Pen"));
    QFile file(pen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(penfile::pen_file_text(fine)));
    // The file must be closed before job_write_input reads it, or the text could still sit in the
    // write buffer.
    file.close();

    JobData job;
    job.force_size = true;
    const QStringList entries = {QStringLiteral("/plots/a.plt")};
    JobWriteInput input = job_write_input(job, entries, force_size, config, pen);
    EXPECT_EQ(input.entries, entries);
    // The placement travels as a number: LowerRight becomes 5, and 4 is read back as LowerLeft in
    // the next test.
    EXPECT_EQ(input.force_size.placement, 5);
    EXPECT_TRUE(input.force_size.ignore_smaller);
    EXPECT_DOUBLE_EQ(input.force_size.margins[schemes::MarginLeft], 2.0);
    EXPECT_EQ(input.plot_dpi, 200);
    EXPECT_EQ(input.settings.input_types, std::vector<std::string>{"HPGL PLT V"});

    // A scaled job takes no force-size values; no pen file or an unreadable one gives 400.
    job.force_size = false;
    for (const QString& none : {QString(), dir.filePath(QStringLiteral("missing.Pen"))}) {
        input = job_write_input(job, entries, force_size, config, none);
        // The settings still hold LowerRight here. The 0 shows that they are passed over when
        // force_size is off, not that they were cleared.
        EXPECT_EQ(input.force_size.placement, 0);
        EXPECT_EQ(input.plot_dpi, 400);
    }
}

TEST(JobRequest, ReadBackFillsTheJobDataAndTheForceSizeValues)
{
    config::SendixConfig config;
    config.Units = QStringLiteral("METRIC");
    schemes::ForceSizeSettings force_size(QString(), config.Units);
    jobfile::JobReadBack back;
    back.requester = "Carl";
    back.distribution = "Office";
    // The stored media is only part of a name. It is matched to the list entry that contains it,
    // so "Vel" becomes "Vellum".
    back.media_type = "Vel";
    back.force_size = true;
    back.roll_width = "914.0";
    // The length is shown in whole millimetres, so 1219.2 becomes "1219 mm", while the roll width
    // is already text and keeps its decimal: "914.0 mm".
    back.length = 1219.2;
    back.force_scale = "66.7";
    back.margin_left = 10;
    back.placement = 4;
    back.copies = 3;
    back.collate = true;
    back.fold_set = true;
    back.description = "Ground floor";
    JobData before;
    // The job name is taken from the previous data, so the caller has to pass the current job and
    // not an empty one.
    before.job_name = QStringLiteral("KOBEDAMI");
    const JobData job =
        job_from_read_back(before, back, {QStringLiteral("Bond"), QStringLiteral("Vellum")}, force_size, config);
    EXPECT_EQ(job.job_name, QStringLiteral("KOBEDAMI")) << "the name is not restored";
    EXPECT_EQ(job.requester, QStringLiteral("Carl"));
    EXPECT_EQ(job.media_type, QStringLiteral("Vellum"));
    EXPECT_TRUE(job.force_size);
    EXPECT_EQ(job.copies, QStringLiteral("3"));
    EXPECT_TRUE(job.collate);
    EXPECT_TRUE(job.fold_set);
    EXPECT_EQ(job.description, QStringLiteral("Ground floor"));
    const schemes::ForceSizeScheme& scheme = force_size.scheme();
    EXPECT_EQ(scheme.RollSize, "914.0 mm");
    EXPECT_EQ(scheme.Length, "1219 mm");
    EXPECT_EQ(scheme.EnlargeReduce, "66.7%");
    EXPECT_EQ(scheme.placement, schemes::Placement::LowerLeft);
    EXPECT_EQ(scheme.Margins[schemes::MarginLeft], "10 mm");

    // A scaled job keeps the force-size values and shows its scale.
    back.force_size = false;
    back.print_scale = "50.0%";
    back.media_type = "Film";
    // The first result is now the previous data. Its "Vellum" is what remains when "Film" matches
    // no entry of the list.
    const JobData scaled = job_from_read_back(job, back, {QStringLiteral("Bond")}, force_size, config);
    EXPECT_FALSE(scaled.force_size);
    EXPECT_EQ(scaled.scale, QStringLiteral("50.0%"));
    EXPECT_EQ(scaled.media_type, QStringLiteral("Vellum")) << "no entry contains it: the media stays";
    EXPECT_EQ(force_size.scheme(), scheme);
}

}  // namespace
}  // namespace sendix::jobs

// The recall list's rows and the save dialog's name rule.
#include "jobs/save_job_dialog.h"
#include "jobfile/job_file.h"
#include "jobs/recall_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::jobs {
namespace {

// Checks how a recall folder becomes table rows and which names a job may be saved under. One
// helper writes small job files into a temporary folder; recall_rows then reads that folder once
// as the recent list and once as the saved list, and another helper reduces the rows to job names
// for comparison. The table model and the name rule are tested on values given in place, without a
// folder.
void put_job_file(const QString& path, const char* job_name, const char* requester)
{
    jobfile::JobRecord r;
    r.JobName = job_name;
    r.Requester = requester;
    // The leading blanks are deliberate: the saved list further down expects plain "Office".
    r.Distribution = "  Office";
    r.Path = "/plots/a.plt";
    r.FileName = "a.plt";
    r.FileCount = 1;
    r.Scale = 100;
    ASSERT_TRUE(jobfile::write_job_file(path.toStdString(), std::span(&r, 1)).ok);
}

std::vector<QString> names(const std::vector<RecallRow>& rows)
{
    std::vector<QString> out;
    for (const RecallRow& row : rows)
        out.push_back(row.job_name);
    return out;
}

TEST(RecallList, RecentAndSavedJobsByTheirNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // Written oldest first and in an order the folder need not keep.
    put_job_file(d.filePath(QStringLiteral("Recall test.JOB")), "SAVEDJOB", "Carl");
    put_job_file(d.filePath(QStringLiteral("Site Plan 2.JOB")), "PLANJOB1", "Dora");
    put_job_file(d.filePath(QStringLiteral("Recall03.Job")), "ZULUJOBS", "Eva");
    put_job_file(d.filePath(QStringLiteral("RECALL02.JOB")), "BUFEGAHO", "Ben");
    put_job_file(d.filePath(QStringLiteral("Recall01.Job")), "KOBEDAMI", "Anna");
    put_job_file(d.filePath(QStringLiteral("arch Plan.Job")), "ARCHJOB1", "Fay");
    // The extension fits but the contents do not. Neither list may show this file or fail because
    // of it.
    QFile junk(d.filePath(QStringLiteral("Broken.JOB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a job file");
    junk.close();

    const auto recent = recall_rows(dir.path(), true);
    // By name: newest first, as the names number them. A saved job named
    // "Recall test" is recent, shown by the job name stored in it.
    EXPECT_EQ(names(recent), (std::vector<QString>{"SAVEDJOB", "KOBEDAMI", "BUFEGAHO", "ZULUJOBS"}));
    // A saved job goes by its file name without the extension, not by the name stored inside: Site
    // Plan 2.JOB holds PLANJOB1. The order ignores case, since comparing character codes would put
    // S before a.
    const auto saved = recall_rows(dir.path(), false);
    ASSERT_EQ(names(saved), (std::vector<QString>{"arch Plan", "Site Plan 2"}));
    EXPECT_EQ(saved[1].requester, QStringLiteral("Dora"));
    EXPECT_EQ(saved[1].distribution, QStringLiteral("Office"));
    EXPECT_EQ(saved[1].path, d.filePath(QStringLiteral("Site Plan 2.JOB")));
    EXPECT_FALSE(saved[1].date.isEmpty());
    EXPECT_FALSE(saved[1].time.isEmpty());

    EXPECT_TRUE(recall_rows(d.filePath(QStringLiteral("missing")), true).empty());
}

TEST(RecallList, ModelShowsFifteenRowsAndTheHeadings)
{
    RecallJobModel model;
    model.set_rows({{QStringLiteral("A"), QStringLiteral("r"), QStringLiteral("d"), QStringLiteral("2026-12-21"),
                     QStringLiteral("10:00"), QStringLiteral("/x/A.JOB")}});
    // One row was set, so the other fourteen are filler. Row 3 can be asked for, but has neither a
    // path nor data.
    EXPECT_EQ(model.rowCount(), 15);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Job Name"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Time"));
    EXPECT_EQ(model.path_of(0), QStringLiteral("/x/A.JOB"));
    EXPECT_TRUE(model.path_of(3).isEmpty());
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
}

TEST(SaveJobName, KeysAndNames)
{
    // The last character is a backspace, which has to pass as a key like the letters, digits and
    // the blank.
    for (const QChar c : QStringLiteral("aZ09 \b"))
        EXPECT_TRUE(save_name_key_accepted(c)) << int(c.unicode());
    // The accented e at the end is a letter to Unicode, so a check with QChar::isLetter would let
    // it in.
    for (const QChar c : QStringLiteral("/.\\*?:-_\u00e9"))
        EXPECT_FALSE(save_name_key_accepted(c)) << int(c.unicode());
    EXPECT_TRUE(is_save_name(QStringLiteral("Site Plan 2")));
    EXPECT_FALSE(is_save_name(QStringLiteral("../etc")));
    // Each blank is an accepted key, yet blanks alone make no name.
    EXPECT_FALSE(is_save_name(QStringLiteral("   ")));
    // The folder is trimmed before it is counted: /srv/recall has 11 characters, which leaves 224.
    EXPECT_EQ(save_name_limit(QStringLiteral(" /srv/recall ")), 240 - 11 - 5);
}

}  // namespace
}  // namespace sendix::jobs

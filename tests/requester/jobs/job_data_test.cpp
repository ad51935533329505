// The numbers a job is written with, read from its data.
#include "jobs/job_data.h"

#include <gtest/gtest.h>

namespace sendix {
namespace {

// A number before other text counts ("12x" gives 12). Halves go to the even side, so 2.5 gives 2
// and 3.5 gives 4. The range applies after rounding: 0.5 becomes 0 and 999.5 becomes 1000, and
// both fall back to 1.
TEST(CopiesForJob, RoundsHalvesToEvenAndFallsBackToOne)
{
    const struct {
        const char *typed;
        int copies;
    } cases[] = {
        {"1", 1},   {"3", 3},    {"2.5", 2},  {"3.5", 4}, {"999", 999}, {"999.5", 1}, {"1000", 1},
        {"abc", 1}, {"", 1},     {"0", 1},    {"0.5", 1}, {"-4", 1},    {"12x", 12},  {"99999999999999999999", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(copies_for_job(QString::fromLatin1(c.typed)), c.copies) << c.typed;
}

TEST(ScaleForJob, NumberBeforeThePercentAndZeroForForceSize)
{
    JobData job;
    job.scale = QStringLiteral("66.7%");
    EXPECT_FLOAT_EQ(scale_for_job(job), 66.7f);
    job.scale = QStringLiteral("150");
    EXPECT_FLOAT_EQ(scale_for_job(job), 150.0f);
    // The scale text still says 150, so the zero comes from the flag alone.
    job.force_size = true;
    EXPECT_FLOAT_EQ(scale_for_job(job), 0.0f);
}

} // namespace
} // namespace sendix

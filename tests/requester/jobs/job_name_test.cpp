// Job names.
#include "jobs/job_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace sendix::jobs {
namespace {

// Checks how job names are made, with the random source and the "does it exist" probe passed in so
// that the outcome is predictable. A candidate takes eight random values from 0 up to but not
// including 1 and turns them in turn into consonants and vowels. make_job_name draws candidates
// until the probe reports a free one, and gives no name when the probe fails or the tries run out.
// The folder tests run the same path against real temporary directories.
bool is_consonant(QChar c)
{
    return QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ").contains(c);
}
bool is_vowel(QChar c)
{
    return QStringLiteral("AEIOU").contains(c);
}

TEST(JobNameCandidate, AlternatesConsonantAndVowel)
{
    // The extreme random values must still pick a letter of each alphabet.
    const double values[] = {0.0, 0.999999, 0.5};
    for (double v : values) {
        const QString name = job_name_candidate([v] { return v; });
        ASSERT_EQ(name.size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(i % 2 == 0 ? is_consonant(name[i]) : is_vowel(name[i])) << name.toStdString();
    }
    // A value r picks the slot floor(r * size) of its alphabet. For 0.999999 that is 20 of 21
    // consonants (Z) and 4 of 5 vowels (U), so the index stays inside both.
    EXPECT_EQ(job_name_candidate([] { return 0.0; }), QStringLiteral("BABABABA"));
    EXPECT_EQ(job_name_candidate([] { return 0.999999; }), QStringLiteral("ZUZUZUZU"));
}

TEST(JobNameCandidate, EveryLetterCanOccur)
{
    std::set<QChar> seen;
    // The counter is captured by reference, so it runs on from one candidate to the next even if
    // the lambda is copied. 400 names use 3200 values, more than three rounds of the 1000 steps.
    int step = 0;
    // Walk r over [0, 1) finely enough to reach every slot of both alphabets.
    const auto random = [&step] { return (step++ % 1000) / 1000.0; };
    for (int i = 0; i < 400; ++i)
        for (QChar c : job_name_candidate(random))
            seen.insert(c);
    EXPECT_EQ(seen.size(), 26u);
}

TEST(NewJobName, NeverNamesSomethingThatExists)
{
    QTemporaryDir request;
    ASSERT_TRUE(request.isValid());
    // The first two candidates exist, one as a folder and one as a file.
    QDir(request.path()).mkdir(QStringLiteral("BABABABA"));
    QFile file(request.filePath(QStringLiteral("CECECECE")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With 21 consonants, 0.05 gives slot 1 and 0.3 gives slot 6. With 5 vowels, 0.3 gives slot 1
    // and 0.5 gives slot 2.
    const double consonant[] = {0.0, 0.05, 0.3};  // B, C, J
    const double vowel[] = {0.0, 0.3, 0.5};       // A, E, I
    int call = 0;
    const auto random = [&] {
        // Eight calls make one name, so calls 0 to 7 spell BABABABA, 8 to 15 CECECECE and 16 to 23
        // JIJIJIJI. The index must be taken before call is incremented on the next line.
        const int candidate = (call / 8) % 3;
        const bool even = call++ % 2 == 0;
        return even ? consonant[candidate] : vowel[candidate];
    };
    // The blanks after the folder path must be trimmed before probing. Otherwise the probe would
    // look in a folder that does not exist and accept BABABABA.
    const auto name = make_job_name(request.path() + QStringLiteral("  "), random, job_name_exists);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, QStringLiteral("JIJIJIJI"));
}

TEST(NewJobName, FailedProbeGivesNoName)
{
    // An empty optional means the probe could not tell, which is neither free nor taken. No name
    // may be handed out on that basis.
    const auto failing = [](const QString&, const QString&) -> std::optional<bool> { return std::nullopt; };
    EXPECT_FALSE(make_job_name(
        QStringLiteral("/x"), [] { return 0.3; }, failing));
    // Here each candidate is taken and the constant random value repeats the same name, so only
    // the limit of 50 passed below ends the search.
    const auto always = [](const QString&, const QString&) -> std::optional<bool> { return true; };
    EXPECT_FALSE(make_job_name(
        QStringLiteral("/x"), [] { return 0.3; }, always, 50));
}

TEST(NewJobName, MissingRequestFolderStillGivesAName)
{
    const QString name = new_job_name(QStringLiteral("/nonexistent-request-folder"));
    EXPECT_EQ(name.size(), 8);
    // "Error!!!" is itself eight characters long, so the length check alone would let it through.
    EXPECT_NE(name, QStringLiteral("Error!!!"));
}

TEST(JobNameForFolder, KeptWhileFreeInTheNewRequestFolderElseFresh)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    EXPECT_EQ(job_name_for_folder(QStringLiteral("KOBEDAMI"), dir.path()), QStringLiteral("KOBEDAMI"));
    // Taken by a job folder or a file there: a fresh name that is free.
    for (const bool as_folder : {true, false}) {
        const QString taken = as_folder ? QStringLiteral("BUFEGAHO") : QStringLiteral("ZIPOLATU");
        if (as_folder) {
            ASSERT_TRUE(folder.mkdir(taken));
        } else {
            // The file object is local to this branch and closes at its end. The empty file stays
            // on disk and is enough to make the name taken.
            QFile file(folder.filePath(taken));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString name = job_name_for_folder(taken, dir.path());
        EXPECT_NE(name, taken);
        EXPECT_EQ(name.size(), 8);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name)));
    }
    EXPECT_EQ(job_name_for_folder(QStringLiteral("Error!!!"), dir.path()).size(), 8);
}

}  // namespace
}  // namespace sendix::jobs

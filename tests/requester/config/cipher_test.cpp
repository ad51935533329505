/*
 * Checks the reversible text cipher that the configuration file's passwords and pull-down entries
 * go through, and the setting of file times for a job folder. Enciphering and deciphering are the
 * same call, so a second pass with the same key must restore the text. The stored form must also
 * suit a line-based file: same length, printable, without line breaks.
 */
#include "config/cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace sendix::config {
namespace {

// Shared by the tests below. The QString overload takes its key as text, hence the fromLatin1()
// conversions there.
const QByteArray key = default_cipher_key;

QByteArray random_printable(std::mt19937& rng, int size)
{
    // Both bounds are inclusive: 0x20 is the blank and 0x7E the tilde, the range in which the
    // stored form must stay.
    std::uniform_int_distribution<int> c(0x20, 0x7E);
    QByteArray text(size, ' ');
    for (char& ch : text)
        ch = static_cast<char>(c(rng));
    return text;
}

TEST(CipherInvolution, TwiceGivesTheTextBackAtTheSameLength)
{
    // A fixed seed makes a failure repeatable. The lengths run from 0 to 60, so empty text is
    // covered as well.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const QByteArray plain = random_printable(rng, round % 61);
        const QByteArray stored = cipher_text(plain, key);
        ASSERT_EQ(stored.size(), plain.size());
        for (char c : stored)
            ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "not printable";
        ASSERT_EQ(cipher_text(stored, key), plain);
    }
}

TEST(CipherInvolution, OtherBytesPassUnchangedAndUtf8Survives)
{
    // The tab and the two umlauts lie outside the printable ASCII range and stay as they are,
    // while the letters around them change.
    const QString plain = QStringLiteral("Jürgen\tMüller");
    const QString stored = cipher_text(plain, QString::fromLatin1(key));
    EXPECT_EQ(stored.size(), plain.size());
    EXPECT_NE(stored, plain);
    EXPECT_EQ(cipher_text(stored, QString::fromLatin1(key)), plain);
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')) || stored.contains(QLatin1Char('\r')));
}

// The reader trims a leading blank of the master password's stored form and
// takes an all-blank pull-down line as the end of its section.
TEST(CipherBlanks, OnlyOneLeadingLetterGivesALeadingBlank)
{
    // Since the cipher undoes itself, two different first characters cannot share one stored form,
    // so at most one can become a blank. The loop tries all 95 printable characters.
    int leading_blanks = 0;
    for (int c = 0x20; c <= 0x7E; ++c) {
        const QByteArray plain = QByteArray(1, static_cast<char>(c)) + "abc";
        if (cipher_text(plain, key).startsWith(' ')) {
            ++leading_blanks;
            EXPECT_TRUE(c >= 'A' && c <= 'Z') << "partner of the blank is " << char(c);
        }
    }
    EXPECT_EQ(leading_blanks, 1);
    // Padding does not show as blanks in the stored form.
    EXPECT_FALSE(cipher_text(QByteArray(30, ' '), key).contains(' '));
}

TEST(CipherKey, AnotherKeyGivesAnotherStoredForm)
{
    const QByteArray plain = "Site plan entry";
    EXPECT_NE(cipher_text(plain, key), cipher_text(plain, "another key"));
    EXPECT_EQ(cipher_text(cipher_text(plain, "another key"), "another key"), plain);
    // An empty key must also give a reversible result.
    EXPECT_EQ(cipher_text(cipher_text(plain, QByteArray()), QByteArray()), plain);
}

TEST(TouchFiles, EveryFileOfTheJobFolder)
{
    QTemporaryDir dir;
    for (const char* name : {"ABCDEFGH.ZOR", "ABCDEFGH.PEN", "plot", "Done.Zor"}) {
        // Leaving the loop body closes the file, so its time is set only after the handle is gone.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QDateTime when(QDate(2030, 6, 1), QTime(14, 30));
    // The pattern also has to match "plot", which has no dot, and must not count the folder "sub":
    // four files, not five.
    EXPECT_EQ(touch_files(dir.path() + QStringLiteral("/*.*"), when, 2), 4);
    for (const char* name : {"ABCDEFGH.ZOR", "ABCDEFGH.PEN", "plot", "Done.Zor"})
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromLatin1(name))).lastModified(), when) << name;
}

}  // namespace
}  // namespace sendix::config

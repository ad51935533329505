#include "config/cipher.h"
#include "config/sendix_ini.h"
#include "platform/text_file.h"

#include "../unusual_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace sendix::config {
namespace {

QByteArray random_bytes(std::mt19937& rng, int size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(rng));
    return bytes;
}

// Sendix.ini is edited by hand at sites and copied about: whatever it holds,
// reading gives a configuration within the tables' limits, and rewriting
// what was read reads back to the very same file.
TEST(IniUntrusted, JunkHugeLinesAndBrokenSectionsStayWithinTheTables)
{
    const IniContext context{QStringLiteral("/prog"), {}, QString::fromLatin1(default_cipher_key)};
    std::mt19937 rng(1997);
    QByteArray interleaved;
    for (const char* header : {"[MultiplePrinters]", "[PullDownRequester]", "[OPAQUEPENS]", "[ConvertTypes]",
                               "[OutputTypes]", "[PaperTypes]", "MP=", "LastPen=", "Units="})
        interleaved += random_bytes(rng, 300) + "\n" + header + "\r\n" + random_bytes(rng, 2000) + "\r\n";
    const QByteArray two_byte_letter = "\xc3\xa9";  // a letter of two bytes in UTF-8
    QByteArray many_entries = "[PullDownDistribution]\r\n";
    for (int i = 0; i < 700; ++i)
        many_entries += QByteArray(60, char('A' + i % 26)) + "\r\n";
    many_entries += "\r\n[OPAQUEPENS]\r\n";
    for (int i = 0; i < 400; ++i)
        many_entries += "OPAQUE" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    const QByteArray cases[] = {
        random_bytes(rng, 1 << 16),
        interleaved,
        "[MultiplePrinters]\r\nRequestDir0=" + two_byte_letter.repeated(2'000'000) +
            "\r\nStatusDir0=\r\n"
            "MachineType0=" +
            QByteArray(3'000'000, 'x') + "\r\n",
        many_entries,
        "MP=ab\r\n[OutputTypes]\r\n[MultiplePrinters]\r\nA=1\r\nB=2\r\n",
        QByteArray("\0\0\0=\r\r\r\n[\0]\n=\n\n", 16),
    };
    for (const QByteArray& contents : cases) {
        const SendixConfig read = parse_sendix_ini(contents, context);
        EXPECT_LE(read.PullDownDistribution.size(), std::size_t(max_pull_down_entries));
        EXPECT_LE(read.PullDownRequester.size(), std::size_t(max_pull_down_entries));
        EXPECT_LE(read.OpaquePens.size(), std::size_t(max_opaque_pens));
        EXPECT_LE(read.OutputTypes.size(), max_output_types);
        for (const Printer& p : read.printers) {
            EXPECT_LE(p.RequestDir.toUtf8().size(), printer_text_size);
            EXPECT_FALSE(p.RequestDir.contains(QChar::ReplacementCharacter)) << "cut inside a letter";
            EXPECT_LE(p.MachineType.toUtf8().size(), printer_text_size);
        }
        const QByteArray written = format_sendix_ini(read, context);
        const QByteArray again = format_sendix_ini(parse_sendix_ini(written, context), context);
        qsizetype at = 0;
        while (at < written.size() && at < again.size() && written[at] == again[at])
            ++at;
        EXPECT_EQ(at, written.size()) << "case " << (&contents - cases) << " first lines apart: "
                                      << written.mid(std::max<qsizetype>(0, at - 80), 160).toStdString() << "\n-----\n"
                                      << again.mid(std::max<qsizetype>(0, at - 80), 160).toStdString();
    }
}

// A file from an 8-bit desktop: its letters survive the reading and come
// back in UTF-8 when the file is rewritten, not as replacement characters.
TEST(IniUntrusted, EightBitLettersSurviveARewrite)
{
    const IniContext context{QStringLiteral("/prog"), {}, QString::fromLatin1(default_cipher_key)};
    const QByteArray key = context.cipher_key.toUtf8();
    QByteArray entry = "M\xfcller";
    entry += QByteArray(30 - entry.size(), ' ');
    const QByteArray text = "[PaperTypes]\r\nPaper0=Papier glac\xe9\r\n\r\n[PullDownRequester]\r\n" +
                            cipher_text(entry, key) + cipher_text(QByteArray(30, ' '), key) + "\r\n";
    const SendixConfig read = parse_sendix_ini(text, context);
    ASSERT_EQ(read.PaperTypes.size(), 1);
    EXPECT_EQ(read.PaperTypes[0], QStringLiteral("Papier glac\u00e9"));
    ASSERT_EQ(read.PullDownRequester.size(), 1u);
    EXPECT_EQ(read.PullDownRequester[0].entry, QStringLiteral("M\u00fcller"));
    EXPECT_TRUE(format_sendix_ini(read, context).contains("Paper0=Papier glac\xc3\xa9\r\n"));
}

// A Sendix.ini that is a FIFO once hung the start, one linked to /dev/zero
// read until memory ran out: both read as no configuration, as does a file
// far longer than any site writes.
TEST(IniUntrusted, SpecialOrRunawayFileReadsAsMissing)
{
    QTemporaryDir dir;
    const IniContext context{dir.path(), {}, QString::fromLatin1(default_cipher_key)};
    test_files::FifoNobodyWrites fifo(dir.filePath(QStringLiteral("fifo")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(test_files::make_link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero"))));
    {
        QFile big(dir.filePath(QStringLiteral("big")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(platform::config_file_cap + 1));  // sparse: costs no disk
    }
    for (const char* name : {"fifo", "zero", "big"})
        EXPECT_FALSE(read_sendix_ini(dir.filePath(QString::fromLatin1(name)), context).has_value()) << name;
    EXPECT_FALSE(fifo.released()) << "the reader waited on the FIFO";
}

// The opaque pens are written back as they were read, byte for byte, in
// whatever encoding and with whatever blanks they came.
TEST(IniUntrusted, OpaquePenLinesComeBackByteForByte)
{
    const IniContext context{QStringLiteral("/prog"), {}, QString::fromLatin1(default_cipher_key)};
    const QByteArray pens = "[OPAQUEPENS]  \r\nOPAQUE1=5 \xe9paisseur\r\nOpaque2= 7.5\r\nOPAQUE3=\xc3\xa9\r\n";
    const SendixConfig read = parse_sendix_ini(pens, context);
    EXPECT_EQ(read.OpaquePens, (std::vector<double>{5.0, 7.5, 0.0}));
    const QByteArray written = format_sendix_ini(read, context);
    EXPECT_TRUE(written.endsWith("\r\n\r\n" + pens)) << written.right(120).toStdString();
}

}  // namespace
}  // namespace sendix::config

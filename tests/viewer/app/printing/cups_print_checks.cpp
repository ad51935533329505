// Printing through a real CUPS scheduler of the test's own: the page that
// reaches the queue's device, from the library and from the viewer's command
// line, and what happens when the printer is gone. A program of its own
// because libcups takes its server from the environment once, so the
// scheduler must be up before Qt's printer support first asks.
#include <QDialog>
#include <QPrinterInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/viewer/app/printing/page_checks.h"
#include "tests/viewer/engine/scaled_test_image.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/printing/print_commands.h"

namespace corvina::printing::test {

namespace {

using engine::testing_images::Drawing;
using engine::testing_images::Temp_Path;

// The queue's card at its 200 dpi, no margins.
constexpr int card_width = 800;
constexpr int card_height = 1200;

Drawing landscape_drawing()
{
    // Wider than high and larger than the card: turned and reduced.
    Drawing drawing(1700, 1000);
    drawing.box(0, 0, 60, 60);
    drawing.box(1600, 0, 1700, 30);
    drawing.box(0, 980, 1700, 1000);
    for (int x = 200; x < 1500; x += 5)
        drawing.box(x, 400, x + 2, 600);
    return drawing;
}

class CupsPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (cups.skipped())
            GTEST_SKIP() << "no private CUPS scheduler: " << cups.why_not();
        ASSERT_TRUE(cups.running()) << cups.why_not();
        ::setenv("CUPS_SERVER", cups.socket().c_str(), 1);
        ASSERT_TRUE(cups.add_queue("plotter", true));
        application();
        write_tlc(landscape_drawing(), tlc.path);
    }

    // One page of 1-bit images at the queue's resolution, whose pixels are
    // the engine's page for the card.
    void expect_engine_page(const std::string& pdf)
    {
        EXPECT_EQ(pdf_pages(pdf), 1);
        const std::vector<Embedded_Image> images = pdf_images(pdf);
        ASSERT_FALSE(images.empty());
        for (const Embedded_Image& image : images) {
            EXPECT_EQ(image.bits, 1);
            EXPECT_EQ(image.ppi, 200);
        }
        const Pbm back = render_back(pdf, 200);
        const Pbm expected = tlc_page(tlc.path, card_width, card_height, "--no-enlarge");
        ASSERT_EQ(back.width, card_width);
        ASSERT_EQ(back.height, card_height);
        ASSERT_EQ(expected.width, card_width);
        EXPECT_EQ(back.differences(expected), 0) << back.first_differences(expected);
    }

    Private_Cups cups;
    Temp_Path tlc{"cups-print"};
};

int run_corvina(const QStringList& arguments, QString* errors)
{
    QProcess corvina;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    corvina.setProcessEnvironment(environment);
    corvina.start(QStringLiteral(CORVINA_PROGRAM), arguments);
    if (!corvina.waitForFinished(60000)) {
        corvina.kill();
        corvina.waitForFinished();
        return -1;
    }
    *errors = QString::fromLocal8Bit(corvina.readAllStandardError());
    return corvina.exitStatus() == QProcess::NormalExit ? corvina.exitCode() : -1;
}

}  // namespace

TEST_F(CupsPrint, LibraryPageArrivesAtThePrintersResolution)
{
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), QStringLiteral("plotter"));
    EXPECT_EQ(print_from_command_line(QString::fromStdString(tlc.path), QStringLiteral("plotter")), 0);
    ASSERT_TRUE(cups.wait_for_output("plotter")) << "nothing reached the device\n" << cups.diagnosis();
    expect_engine_page(cups.output_of("plotter"));
}

// "p" prints on the default printer, "pt" on the one named (driver and port
// ignored); both end by themselves.
TEST_F(CupsPrint, CorvinaPrintsFromTheCommandLine)
{
    const QString file = QString::fromStdString(tlc.path);
    const QStringList runs[] = {
        {QStringLiteral("-p"), file},
        {QStringLiteral("-pt"), file, QStringLiteral("plotter"), QStringLiteral("winspool"), QStringLiteral("LPT1:")}};
    for (const QStringList& arguments : runs) {
        std::filesystem::remove(cups.output_of("plotter"));
        QString errors;
        EXPECT_EQ(run_corvina(arguments, &errors), 0) << errors.toStdString();
        ASSERT_TRUE(cups.wait_for_output("plotter")) << arguments.join(' ').toStdString() << "\n" << cups.diagnosis();
        expect_engine_page(cups.output_of("plotter"));
    }
}

// A printer that went away after it was chosen, and a name that never was:
// a clear message, nothing printed, no hang.
TEST_F(CupsPrint, VanishedPrinterIsReported)
{
    dialogs::ScriptedDialogs scripted;
    dialogs::set_dialogs(&scripted);
    Print_Commands commands;
    ASSERT_EQ(commands.printer().printerName(), QStringLiteral("plotter"));
    // The queue goes while the print dialog is up, after it was chosen.
    bool removed = false;
    scripted.on_dialog = [&](QDialog&) {
        removed = cups.remove_queue("plotter");
        return QDialog::Accepted;
    };

    const Print_Outcome outcome = commands.print(nullptr, *document::Tlc_Document::opened(tlc.path));
    ASSERT_TRUE(removed);
    EXPECT_EQ(outcome.status, Print_Status::NoPrinter);
    report_outcome(outcome);
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("plotter")));
    EXPECT_EQ(commands.preview(nullptr, *document::Tlc_Document::opened(tlc.path)).status, Print_Status::NoPrinter);
    dialogs::set_dialogs(nullptr);

    QString errors;
    EXPECT_EQ(
        run_corvina({QStringLiteral("-pt"), QString::fromStdString(tlc.path), QStringLiteral("plotter")}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("\"plotter\" is not available"))) << errors.toStdString();
    EXPECT_EQ(run_corvina({QStringLiteral("-p"), QString::fromStdString(tlc.path)}, &errors), 1);
    EXPECT_FALSE(std::filesystem::exists(cups.output_of("plotter")));
}

// A print flag without its file, or "pt" without a printer, is a usage
// error: the usage text and status 2, and nothing reaches any queue (not
// even the default one).
TEST_F(CupsPrint, PrintFlagsWithoutTheirWordsAreUsageErrors)
{
    const QStringList runs[] = {
        {QStringLiteral("-p")}, {QStringLiteral("-pt")}, {QStringLiteral("-pt"), QString::fromStdString(tlc.path)}};
    for (const QStringList& arguments : runs) {
        QString errors;
        EXPECT_EQ(run_corvina(arguments, &errors), 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Usage: corvina"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Tiled file"))) << errors.toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(cups.output_of("plotter")));
}

}  // namespace corvina::printing::test

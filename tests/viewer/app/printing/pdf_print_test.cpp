// Printing to a PDF file: the page's pixels against `tlc print`, one page of
// 1-bit images, and what a failed or cancelled print leaves behind.
#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/viewer/app/printing/page_checks.h"
#include "tests/viewer/engine/scaled_test_image.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/printing/print_commands.h"
#include "viewer/support/error_report.h"

namespace corvina::printing::test {

namespace {

using engine::testing_images::Drawing;
using engine::testing_images::Temp_Path;

// A drawing with ink at its corners and edges, so that any shift, cut or
// scaling error changes the page.
Drawing corner_drawing(int width, int height)
{
    Drawing drawing(width, height);
    drawing.box(0, 0, 40, 40);
    drawing.box(width - 25, 0, width, 25);
    drawing.box(0, height - 10, width, height);
    drawing.box(width / 2, height / 3, width / 2 + 7, std::min(height, height / 3 + 200));
    for (int x = 100; x < width - 100; x += 3)
        drawing.set(x, height / 3);
    return drawing;
}

// A printer writing path on a margin-free page of width x height pixels.
void pdf_printer(QPrinter& printer, const std::string& path, int width, int height, int dpi)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(dpi);
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

struct Pdf_Case {
    const char* name;
    int page_width, page_height;
    bool current;  // the part (150, 40, 600, 400) enlarged, else the whole image
    const char* tlc_options;
};

class PdfPrint : public ::testing::TestWithParam<Pdf_Case> { };

}  // namespace

// The PDF holds one page whose only images are 1-bit at the printer's
// resolution and whose pixels are the engine's page exactly.
TEST_P(PdfPrint, PageMatchesTlcPrintAndStaysOneBit)
{
    application();
    const Pdf_Case& c = GetParam();
    const Temp_Path tlc("print-pdf");
    write_tlc(corner_drawing(1200, 900), tlc.path);
    const std::string pdf = tlc.path + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    pdf_printer(printer, pdf, c.page_width, c.page_height, 300);
    const auto document = document::Tlc_Document::opened(tlc.path);
    const Print_Request request =
        c.current ? Print_Request::current(*document, {150, 40, 600, 400}) : Print_Request::whole(*document);
    const Print_Outcome outcome = print_page(printer, request);
    ASSERT_TRUE(outcome.ok()) << outcome_text(outcome).toStdString();

    EXPECT_EQ(pdf_pages(pdf), 1);
    const std::vector<Embedded_Image> images = pdf_images(pdf);
    ASSERT_FALSE(images.empty());
    for (const Embedded_Image& image : images) {
        EXPECT_EQ(image.bits, 1);
        EXPECT_EQ(image.ppi, 300);
    }
    const Pbm back = render_back(pdf, 300);
    const Pbm expected = tlc_page(tlc.path, c.page_width, c.page_height, c.tlc_options);
    ASSERT_EQ(back.width, c.page_width);
    ASSERT_EQ(back.height, c.page_height);
    ASSERT_EQ(expected.width, c.page_width);
    EXPECT_EQ(back.differences(expected), 0) << back.first_differences(expected);
    std::remove(pdf.c_str());
}

INSTANTIATE_TEST_SUITE_P(Pages, PdfPrint,
                         ::testing::Values(Pdf_Case{"WholeOnLargerPageOneToOne", 1500, 1200, false, "--no-enlarge"},
                                           Pdf_Case{"WholeTurnedOntoUprightPage", 600, 1000, false, "--no-enlarge"},
                                           Pdf_Case{"CurrentEnlargedToFill", 1500, 1200, true,
                                                    "--part 150,40,600,400"}),
                         [](const ::testing::TestParamInfo<Pdf_Case>& info) { return std::string(info.param.name); });

// A PDF that cannot be written, or a file that is no TLC image: a clear
// outcome, no PDF left, and the viewer's error handler back in place.
TEST(PdfPrintFailure, LeavesNoFileAndRestoresTheErrorHandler)
{
    application();
    const Temp_Path tlc("print-bad");
    write_tlc(corner_drawing(300, 200), tlc.path);
    const Temp_Path junk("print-junk");
    std::ofstream(junk.path) << "this is no drawing";
    const support::Error_Handler before = support::current_error_handler();

    struct Case {
        std::string tlc, pdf;
        Print_Status status;
    } cases[] = {
        {tlc.path, "/nonexistent-folder/page.pdf", Print_Status::CannotStart},
        {junk.path, junk.path + ".pdf", Print_Status::RenderFailed},
        {tlc.path + ".missing", tlc.path + ".pdf", Print_Status::RenderFailed},
    };
    for (const Case& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        pdf_printer(printer, c.pdf, 600, 600, 300);
        const Print_Outcome outcome = print_page(printer, Print_Request::whole(*document::Tlc_Document::opened(c.tlc)));
        EXPECT_EQ(outcome.status, c.status) << c.tlc;
        EXPECT_FALSE(outcome_text(outcome).isEmpty());
        EXPECT_FALSE(std::filesystem::exists(c.pdf)) << c.pdf;
        EXPECT_EQ(support::current_error_handler(), before);
    }
}

// Cancelling the print or the setup dialog prints nothing and says nothing.
TEST(PrintCommands, CancelledDialogPrintsNothing)
{
    application();
    const Temp_Path tlc("print-cancel");
    write_tlc(corner_drawing(300, 200), tlc.path);
    dialogs::ScriptedDialogs scripted;
    dialogs::set_dialogs(&scripted);
    Print_Commands commands;
    const std::string pdf = tlc.path + ".pdf";
    pdf_printer(commands.printer(), pdf, 600, 600, 300);
    scripted.on_dialog = [](QDialog&) { return QDialog::Rejected; };
    EXPECT_EQ(commands.print(nullptr, *document::Tlc_Document::opened(tlc.path)).status, Print_Status::Cancelled);
    EXPECT_EQ(commands.print_current(nullptr, *document::Tlc_Document::opened(tlc.path), {0, 0, 10, 10}).status,
              Print_Status::Cancelled);
    EXPECT_EQ(commands.setup(nullptr).status, Print_Status::Cancelled);
    report_outcome({Print_Status::Cancelled, {}});
    EXPECT_TRUE(scripted.messages.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(scripted.dialogs_run, (QStringList{"PrintDialog", "PrintDialog", "PageSetupDialog"}));

    // Accepted, the same command writes the page.
    scripted.on_dialog = [](QDialog&) { return QDialog::Accepted; };
    EXPECT_TRUE(commands.print(nullptr, *document::Tlc_Document::opened(tlc.path)).ok());
    EXPECT_EQ(pdf_pages(pdf), 1);

    // The preview paints the whole image on one page, even after a "Print
    // C&urrent".
    int preview_pages = 0;
    scripted.on_dialog = [&](QDialog& dialog) {
        if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) {
            widget->updatePreview();
            preview_pages = widget->pageCount();
        }
        return QDialog::Accepted;
    };
    EXPECT_TRUE(commands.preview(nullptr, *document::Tlc_Document::opened(tlc.path)).ok());
    EXPECT_EQ(preview_pages, 1);
    EXPECT_EQ(commands.preview(nullptr, *document::Tlc_Document::opened(tlc.path + ".missing")).status,
              Print_Status::RenderFailed);
    report_outcome({Print_Status::CannotStart, QStringLiteral("/x/y.pdf")});
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("/x/y.pdf")));
    dialogs::set_dialogs(nullptr);
    std::remove(pdf.c_str());
}

}  // namespace corvina::printing::test

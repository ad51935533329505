// The main window's print commands: enabled with an image window, and
// "Print C&urrent" printing exactly the part of the image in view.
#include <QAction>
#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include "tests/viewer/app/printing/page_checks.h"
#include "tests/viewer/engine/scaled_test_image.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/printing/print_commands.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::printing::test {

using engine::testing_images::Drawing;
using engine::testing_images::Temp_Path;

// Drives the main window through its own actions: it opens a drawing, zooms and pans, prints the
// visible part to a PDF, and compares that pixel by pixel with the same part rendered by the tlc
// tool. Scripted dialogs accept whatever opens, so no step waits for a user. The printer belongs
// to the frame's print commands and has to be set up before the action is triggered.
TEST(FramePrint, PrintCurrentPrintsThePartInView)
{
    application();
    dialogs::ScriptedDialogs scripted;
    dialogs::set_dialogs(&scripted);
    scripted.on_dialog = [](QDialog&) { return QDialog::Accepted; };
    const Temp_Path tlc("frame-print");
    Drawing drawing(3000, 2000);
    drawing.box(0, 0, 3000, 16);
    // Bars every 97 pixels make a shifted or rescaled page differ, and the box below breaks their
    // regular pattern.
    for (int x = 0; x < 3000; x += 97)
        drawing.box(x, 0, x + 5, 2000);
    drawing.box(1400, 900, 1700, 1100);
    write_tlc(drawing, tlc.path);

    frames::CMainFrame frame;
    frame.resize(700, 500);
    frame.show();
    EXPECT_TRUE(frame.action(frames::ID_FILE_PRINT_SETUP)->isEnabled());
    EXPECT_FALSE(frame.action(frames::ID_FILE_PRINT)->isEnabled());
    ASSERT_TRUE(frame.open_document(QString::fromStdString(tlc.path)));
    for (int id : {frames::ID_FILE_PRINT, frames::ID_FILE_PRINT_CURRENT, frames::ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(frame.action(id)->isEnabled()) << id;
    views::CCorvinaView* view = frame.active_view();
    ASSERT_NE(view, nullptr);
    view->ensure_initial_update();
    view->on_zoom_1_1();
    // The fitted picture gets the placement frame; its double click goes to 1:1.
    ASSERT_NE(view->frame_tracker(), nullptr);
    view->frame_double_clicked(view->frame_tracker()->rectangle());
    view->display()->pan(-5000, -5000);  // past the top-left corner: gray shows beside the image
    const display::Edges shown = view->display()->visible_edges(true);
    // The right edge must fall inside the image; if all of it were in view, printing the whole
    // image would pass as well.
    ASSERT_EQ(shown.left, 0);
    ASSERT_LT(shown.right, 3000);

    const std::string pdf = tlc.path + ".pdf";
    QPrinter& printer = frame.print_commands().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(300);
    // The size is in points: 1500 * 72 / 300 = 360 by 288, which at 300 dpi is 1500 by 1200
    // pixels. An exact match and zero margins keep that grid, so the pixels can be compared one to
    // one.
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(1500 * 72.0 / 300, 1200 * 72.0 / 300), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    frame.action(frames::ID_FILE_PRINT_CURRENT)->trigger();
    EXPECT_TRUE(scripted.messages.isEmpty());
    const Pbm back = render_back(pdf, 300);
    // The part is given as left, top, width and height, while the view reports edges, hence the
    // subtractions.
    const Pbm expected =
        tlc_page(tlc.path, 1500, 1200,
                 "--part " + std::to_string(shown.left) + "," + std::to_string(shown.top) + "," +
                     std::to_string(shown.right - shown.left) + "," + std::to_string(shown.bottom - shown.top));
    // A page that could not be rendered comes back with width 0 and would show no differences, so
    // the sizes are checked first.
    ASSERT_EQ(back.width, 1500);
    ASSERT_EQ(expected.width, 1500);
    EXPECT_EQ(back.differences(expected), 0) << back.first_differences(expected);

    // The preview always shows the whole image; here it is only run.
    frame.action(frames::ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_TRUE(scripted.dialogs_run.contains(QStringLiteral("PrintPreviewDialog")));
    // The scripted dialogs are a local object, so the pointer to them is cleared before they go
    // out of scope.
    dialogs::set_dialogs(nullptr);
    std::remove(pdf.c_str());
}

}  // namespace corvina::printing::test

// The image window's print commands, as the frames call them: "&Print...",
// "Print C&urrent", "Print Pre&view", "P&rint Setup..." and the command
// line's direct print. Every dialog and message goes through the viewer's
// dialogs interface, so tests script them.
#pragma once

#include <QString>

#include <memory>

#include "viewer/app/printing/print_job.h"

class QPrinter;
class QWidget;

namespace corvina::printing {

class Print_Commands {
public:
    Print_Commands();
    ~Print_Commands();
    Print_Commands(const Print_Commands&) = delete;
    Print_Commands& operator=(const Print_Commands&) = delete;

    // The printer every command uses, kept between commands as the print
    // setup left it. Asked for HighResolution.
    QPrinter& printer() { return *printer_; }

    // "&Print...": the print dialog, then the whole image, no enlargement.
    Print_Outcome print(QWidget* parent, const document::Tlc_Document& document);
    // "Print C&urrent": the print dialog, then the part shown (the visible
    // area already clipped to the image), enlarged to fill the page.
    Print_Outcome print_current(QWidget* parent, const document::Tlc_Document& document,
                                const engine::Print_Part& visible);
    // "Print Pre&view": always the whole image.
    Print_Outcome preview(QWidget* parent, const document::Tlc_Document& document);
    // "P&rint Setup...": the page setup dialog for the printer. Cancelled when
    // the user cancels it.
    Print_Outcome setup(QWidget* parent);

private:
    Print_Outcome print_with_dialog(QWidget* parent, const Print_Request& request);

    std::unique_ptr<QPrinter> printer_;
};

// Tells the user what went wrong, through the viewer's dialogs; a printed
// page or a cancelled dialog says nothing.
void report_outcome(const Print_Outcome& outcome);

// The command line's "p" (printer empty: the default printer) and "pt" (the
// printer named; its driver and port words mean nothing here): the file
// opened as a document, its whole image on that printer, no dialog. Needs a QApplication. Returns the exit
// status: 0 when the page went to the printer; otherwise the reason is
// written to standard error and 1 is returned.
int print_from_command_line(const QString& path, const QString& printer_name);

}  // namespace corvina::printing

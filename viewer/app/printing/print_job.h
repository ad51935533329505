// One printed page of a TLC file on a QPrinter: the printer, the preview's
// printer or a PDF file. No dialogs here; the commands ask those first.
#pragma once

#include <QString>

#include <optional>

#include "viewer/app/document/tlc_document.h"
#include "viewer/engine/print_plan.h"

class QPainter;
class QPrinter;

namespace corvina::printing {

// What to print: the whole image without enlargement ("&Print...", the
// preview and the command line), or a part enlarged to fill the page
// ("Print C&urrent").
// The document is borrowed for the call: printing reads the file the windows
// show, opened once.
struct Print_Request {
    const document::Tlc_Document* document = nullptr;
    std::optional<engine::Print_Part> part;
    bool no_enlargement = true;

    static Print_Request whole(const document::Tlc_Document& document) { return {&document, std::nullopt, true}; }
    static Print_Request current(const document::Tlc_Document& document, const engine::Print_Part& part)
    {
        return {&document, part, false};
    }
};

enum class Print_Status {
    Printed,
    Cancelled,     // a dialog was cancelled: nothing printed, nothing said
    NoPrinter,     // the printer is not there (any more)
    CannotStart,   // the printer or the PDF file could not be opened
    RenderFailed,  // the engine reported a fault in the file, or the document is not open
    SendFailed,    // the page was drawn but the printer did not take it
};

struct Print_Outcome {
    Print_Status status = Print_Status::Printed;
    QString detail;  // the engine's message, the file or the printer's name
    bool ok() const { return status == Print_Status::Printed; }
};

// Printer resolution: the printer is asked for the resolutions it supports
// and the finest is used; a PDF file or a printer that names none keeps the
// resolution the QPrinter has.
void use_printer_resolution(QPrinter& printer);
// A new printer's page: the printer's default page size with the least
// margins it allows, and its resolution. A page chosen in a dialog later is the user's.
void use_printer_defaults(QPrinter& printer);
// Whether the print system has a queue of that name now.
bool printer_present(const QString& name);

// Renders one page onto printer, which is ready (set up, named, with its
// output file when it writes PDF). The engine hands its problems with the
// page back as a status and a message, which become the outcome, and a PDF
// file begun for a failed page is removed.
Print_Outcome print_page(QPrinter& printer, const Print_Request& request);

// Renders onto a printer that is already being painted (the preview's).
Print_Outcome paint_page(QPrinter& printer, QPainter& painter, const Print_Request& request);

// The text the user is shown for an outcome that is not ok (empty for a
// cancelled dialog).
QString outcome_text(const Print_Outcome& outcome);

}  // namespace corvina::printing

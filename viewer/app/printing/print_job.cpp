// print_page: one renderer call onto a QPrinter through a Page_Sink.
#include "viewer/app/printing/print_job.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "viewer/app/printing/page_sink.h"
#include "viewer/engine/print_render.h"

namespace corvina::printing {

namespace {

// Draws one page and reports how it went. print_page starts a painter on the printer and hands it
// to paint_page, where the engine renders into a Page_Sink; the preview brings its own painter and
// enters at paint_page. The two use_printer functions prepare a printer and must run before
// painting begins; they leave PDF output and absent queues as they are.
bool writes_pdf(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

}  // namespace

bool printer_present(const QString& name)
{
    // Asked afresh each time: a printer's own record can outlive its queue.
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

void use_printer_defaults(QPrinter& printer)
{
    if (writes_pdf(printer) || !printer_present(printer.printerName()))
        return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    const QPageSize size = info.defaultPageSize();
    // A queue without a valid default size leaves the page size already set on the printer.
    if (size.isValid())
        printer.setPageSize(size);
    // A drawing wants the whole printable area: margins of nothing are
    // raised to the least the printer can print.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    use_printer_resolution(printer);
}

void use_printer_resolution(QPrinter& printer)
{
    if (writes_pdf(printer) || !printer_present(printer.printerName()))
        return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    const QList<int> supported = info.supportedResolutions();
    // With 300, 600 and 1200 supported, 1200 is set. The list must not be empty here, because
    // max_element would then return end(), which cannot be dereferenced.
    if (!supported.isEmpty())
        printer.setResolution(*std::max_element(supported.begin(), supported.end()));
}

Print_Outcome paint_page(QPrinter& printer, QPainter& painter, const Print_Request& request)
{
    // Painter units are device pixels from the printable area's corner.
    if (!request.document || !request.document->is_open())
        return {Print_Status::RenderFailed, QString()};
    Page_Sink sink(painter, QSize(printer.width(), printer.height()));
    // A null part stands for the whole image. Otherwise the pointer refers into the request, which
    // outlives the render call.
    const engine::Print_Part* part = request.part ? &*request.part : nullptr;
    const engine::Print_Result result =
        engine::render_print_image(*request.document->image(), &sink, part, request.no_enlargement);
    if (!result.ok())
        return {Print_Status::RenderFailed, QString::fromLocal8Bit(result.message)};
    return {};
}

Print_Outcome print_page(QPrinter& printer, const Print_Request& request)
{
    const bool pdf = writes_pdf(printer);
    if (!pdf && !printer_present(printer.printerName()))
        return {Print_Status::NoPrinter, printer.printerName()};
    const QString file = printer.outputFileName();
    // With full page off, the painter's origin is the printable area's corner and width() and
    // height() measure that area, which is what Page_Sink expects.
    printer.setFullPage(false);
    QPainter painter;
    const bool painter_began = painter.begin(&printer);
    // Returning here skips the removal below, so a file that could not be opened for writing is
    // not deleted.
    if (!painter_began)
        return {Print_Status::CannotStart, pdf ? file : printer.printerName()};
    Print_Outcome outcome = paint_page(printer, painter, request);
    // Ending the painter completes the job, so a failed page is aborted while the painter is still
    // active.
    if (!outcome.ok())
        printer.abort();
    // Ended on failure too, so that the PDF writer is done with the file before it is removed. A
    // bad end only counts after a good render; otherwise SendFailed would replace the engine's
    // message.
    const bool ended = painter.end();
    if (outcome.ok() && (!ended || printer.printerState() == QPrinter::Error))
        outcome = {Print_Status::SendFailed, pdf ? file : printer.printerName()};
    // The PDF writer empties the file when it begins, so a failed page leaves
    // nothing worth keeping there.
    if (!outcome.ok() && pdf && painter_began)
        QFile::remove(file);
    return outcome;
}

QString outcome_text(const Print_Outcome& outcome)
{
    // There is no default label, so compilers that check enum switches can point out a status
    // added without a text.
    switch (outcome.status) {
    case Print_Status::Printed:
    case Print_Status::Cancelled:
        return {};
    case Print_Status::NoPrinter:
        return QStringLiteral("The printer \"%1\" is not available. Choose another printer with Print Setup.")
            .arg(outcome.detail);
    case Print_Status::CannotStart:
        return QStringLiteral("Printing could not start on \"%1\". Check the printer, or that the file can be written.")
            .arg(outcome.detail);
    case Print_Status::RenderFailed:
        return QStringLiteral("The image could not be printed.\n%1").arg(outcome.detail);
    case Print_Status::SendFailed:
        return QStringLiteral("The page could not be handed to \"%1\".").arg(outcome.detail);
    }
    return {};
}

}  // namespace corvina::printing

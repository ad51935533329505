// The print commands: dialogs on a kept QPrinter, then print_page.
#include "viewer/app/printing/print_commands.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

#include "viewer/app/dialogs/dialogs.h"

namespace corvina::printing {

// Runs the print dialogs on one QPrinter that lives as long as this object, then paints on it and
// returns an outcome. The dialogs edit that same printer, so a queue or page size chosen in one
// command is still set in the next. Defaults are applied once, in the constructor; later commands
// refresh at most the resolution, which leaves the user's page alone. The command line's print
// shares none of this: it sets up a printer of its own and turns the outcome into an exit status.
Print_Commands::Print_Commands() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    use_printer_defaults(*printer_);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
Print_Commands::~Print_Commands() = default;

Print_Outcome Print_Commands::print_with_dialog(QWidget* parent, const Print_Request& request)
{
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // One page per job, whatever the image: a page range means nothing.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialogs::dialogs().run_dialog(dialog) != QDialog::Accepted)
        return {Print_Status::Cancelled, {}};
    // The dialog may have switched to a printer with other resolutions. This has to happen before
    // a painter begins on the printer, as a later change may have no effect.
    use_printer_resolution(*printer_);
    return print_page(*printer_, request);
}

Print_Outcome Print_Commands::print(QWidget* parent, const document::Tlc_Document& document)
{
    return print_with_dialog(parent, Print_Request::whole(document));
}

Print_Outcome Print_Commands::print_current(QWidget* parent, const document::Tlc_Document& document,
                                            const engine::Print_Part& visible)
{
    return print_with_dialog(parent, Print_Request::current(document, visible));
}

Print_Outcome Print_Commands::preview(QWidget* parent, const document::Tlc_Document& document)
{
    // Only native output needs a queue; a printer set to write PDF skips this test.
    if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_present(printer_->printerName()))
        return {Print_Status::NoPrinter, printer_->printerName()};
    QPrintPreviewDialog dialog(printer_.get(), parent);
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
    // Starts as Printed, so a preview closed without any painting error counts as ok.
    Print_Outcome outcome;
    const Print_Request whole = Print_Request::whole(document);
    // The dialog paints on the printer it was given, and prints on it too
    // when the user presses its print button.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* printer) {
        QPainter painter(printer);
        if (!painter.isActive()) {
            outcome = {Print_Status::CannotStart, printer->printerName()};
            return;
        }
        const Print_Outcome page = paint_page(*printer, painter, whole);
        // The dialog can ask for the page repeatedly, for instance after a change of page
        // settings. A render failure is kept even if a later repaint succeeds.
        if (!page.ok() && outcome.ok())
            outcome = page;
    });
    // The dialog's result is not used: closing a preview is no cancellation, and only painting
    // decides the outcome.
    dialogs::dialogs().run_dialog(dialog);
    return outcome;
}

Print_Outcome Print_Commands::setup(QWidget* parent)
{
    QPageSetupDialog dialog(printer_.get(), parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (dialogs::dialogs().run_dialog(dialog) != QDialog::Accepted)
        return {Print_Status::Cancelled, {}};
    use_printer_resolution(*printer_);
    return {};
}

void report_outcome(const Print_Outcome& outcome)
{
    const QString text = outcome_text(outcome);
    if (!text.isEmpty())
        dialogs::dialogs().show_message(text, QString(), dialogs::Icon::Error);
}

int print_from_command_line(const QString& path, const QString& printer_name)
{
    const QString name = printer_name.isEmpty() ? QPrinterInfo::defaultPrinterName() : printer_name;
    Print_Outcome outcome;
    if (name.isEmpty()) {
        outcome = {Print_Status::NoPrinter, QStringLiteral("(default)")};
    } else if (!printer_present(name)) {
        outcome = {Print_Status::NoPrinter, name};
    } else {
        document::Tlc_Document document;
        if (document.open(path.toStdString()) != document::Open_Result::ok) {
            outcome = {Print_Status::RenderFailed, QString::fromStdString(document.message())};
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(name);
            // Needs the printer name set above, since the queue's defaults are looked up by that
            // name.
            use_printer_defaults(printer);
            outcome = print_page(printer, Print_Request::whole(document));
        }
    }
    if (outcome.ok())
        return 0;
    const QByteArray text = outcome_text(outcome).toLocal8Bit();
    std::fprintf(stderr, "corvina: %s\n", text.constData());
    return 1;
}

}  // namespace corvina::printing

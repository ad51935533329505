// The viewer's printing without a window, for the print benchmark: a TLC
// file printed whole onto a PDF page of W x H inches at DPI through the
// viewer's print library. pdf_print_child FILE.tlc OUT.pdf DPI W H
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>

#include "viewer/app/printing/print_job.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: pdf_print_child FILE.tlc OUT.pdf DPI WIDTH-IN HEIGHT-IN\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));
    printer.setResolution(std::atoi(argv[3]));
    const QSizeF inches(std::atof(argv[4]), std::atof(argv[5]));
    printer.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const auto document = corvina::document::Tlc_Document::opened(argv[1]);
    const corvina::printing::Print_Outcome outcome =
        corvina::printing::print_page(printer, corvina::printing::Print_Request::whole(*document));
    if (!outcome.ok()) {
        std::fprintf(stderr, "pdf_print_child: %s\n",
                     corvina::printing::outcome_text(outcome).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

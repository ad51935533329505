// The current printer and what the main window shows of it: the title, the
// request folder a job goes to, and the roll line from its status folder. A
// plain class: the window shows it, tests use it without a window.
#pragma once

#include "config/sendix_config.h"
#include "schemes/printer_choice.h"

#include <QString>

#include <vector>

namespace sendix::schemes {

class PrinterStatus {
public:
    // The configured printers (the complete records); printer 0 is current.
    void set_printers(std::vector<config::Printer> printers);
    int count() const { return choice_.count(); }
    int current() const { return choice_.current(); }
    // An index outside the table selects printer 0; after the last printer
    // comes the first again.
    void select(int index) { choice_.select(index); }
    void select_next() { choice_.select_next(); }

    // The current printer's record; all empty without printers.
    const config::Printer& printer() const;
    // Where its jobs go: RequestDir, blanks trimmed.
    QString request_folder() const { return printer().RequestDir.trimmed(); }
    // "4650 Request": the machine type and " Request".
    QString title() const;

    // Reads the current printer's roll line again: the first line of its
    // RollInfo.Dat, or "Roll Information Not Found!"; a file there that
    // cannot be read now keeps the line as it was.
    void read_roll_line();
    const QString& roll_line() const { return roll_line_; }

private:
    std::vector<config::Printer> printers_;
    PrinterChoice choice_;
    QString roll_line_;
};

}  // namespace sendix::schemes

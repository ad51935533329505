// Which printer of the printer table is current, and the title it gives the
// main window.
#pragma once

#include <QString>

namespace sendix::schemes {

class PrinterChoice {
public:
    // `printers` counts the complete records only, not the empty one the
    // table keeps after them.
    void set_count(int printers)
    {
        count_ = printers < 0 ? 0 : printers;
        select(current_);
    }
    int count() const { return count_; }
    int current() const { return current_; }

    // An index outside the table selects printer 0.
    void select(int index) { current_ = (index >= 0 && index < count_) ? index : 0; }
    // After the last printer comes the first again.
    void select_next() { select(current_ + 1); }

private:
    int count_ = 0;
    int current_ = 0;
};

// "4650 Request" for the machine type "4650 " and the suffix "Request".
QString printer_title(const QString& machine_type, const QString& suffix);

}  // namespace sendix::schemes

// Where a printed job goes once its pages are rendered: the seam between
// rendering and a printer. The spooler renders every page of a job as a PDF
// into the job's work folder, then hands the whole job to its printer's
// output and commits the job only once the output says it is done with it.
//
//   done     the printer has the job (or the PDFs are where they belong):
//            the job is committed as printed
//   hold     the printer cannot take it now (a stopped or missing queue, a
//            full disk): the job stays in Printing/ and is tried again at
//            the next pass, with the message shown once
//   refused  the printer will never take it: the job is rejected with the
//            message as its reason
//
// deliver() runs on the printer's own worker and may block until the printer
// has finished the job; it must return when stop() turns true (with hold).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spoold {

struct Output_Page {
    std::string pdf;          // the rendered page, a PDF in the job's work folder
    std::string file;         // the job folder's file it came from
    double width_inches = 0;
    double length_inches = 0;
};

struct Output_Job {
    std::string printer;      // the printer's name on the site
    std::string job;          // the job folder's name, as submitted
    std::string work_folder;  // where its pages are
    double roll_width_inches = 0;
    int copies = 1;
    bool collate = false;
    std::vector<Output_Page> pages;  // in print order
};

enum class Delivery { done, hold, refused };

struct Delivery_Result {
    Delivery status = Delivery::done;
    std::string message;      // why, for hold and refused
};

class Printer_Output {
public:
    virtual ~Printer_Output() = default;
    virtual Delivery_Result deliver(const Output_Job& job, const std::function<bool()>& stop) = 0;
};

// The PDF folder output: the pages stay in the work folder, which the commit
// turns into <output>/<printer>/<job>/. It is always done.
class Pdf_Folder_Output final : public Printer_Output {
public:
    Delivery_Result deliver(const Output_Job&, const std::function<bool()>&) override { return {}; }
};

}  // namespace spoold

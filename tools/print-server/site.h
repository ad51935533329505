// The printers the server feeds, from Sendix.ini's printer table, and the
// folders it keeps beside each request folder:
//   <parent>/Request    the request folder (as configured)
//   <parent>/Printing   the job taken and not yet finished, with its commit record
//   <parent>/Printed    finished jobs
//   <parent>/Rejected   refused jobs, each with a Reason.txt
//   <parent>/Stale      job folders left without Done.Zor for too long (made when first needed)
// Beside, not inside: the requester's job names never meet them, and a move
// between siblings stays on one file system.
#pragma once

#include <string>
#include <vector>

namespace spoold {

struct Spool_Printer {
    int index = 0;     // in the printer table
    std::string name;  // a file-name-safe form of the machine type, unique on the site
    std::string machine_type;
    std::string request;  // the request folder
    std::string status;   // the status folder (RollInfo.Dat)
    std::string printing;
    std::string printed;
    std::string rejected;
    std::string stale;   // job folders whose submission never ended
    std::string output;  // <output folder>/<name>: the PDFs of its jobs
};

struct Site {
    std::string config_path;
    std::string config_folder;
    std::vector<Spool_Printer> printers;
    // Converter paths named in Sendix.ini (may be empty).
    std::string vector2tlc;
    std::string raster2tlc;
    // AddHpglCmd: what the vector converter is given with the pens.
    std::string add_hpgl_cmd;
};

// Reads Sendix.ini with the requester's reader. Fails (error set) when the
// file cannot be read, names no printer, or two printers share a request
// folder's parent (their Printed/ folders would mix).
bool load_site(const std::string& config_path, const std::string& output_folder, Site& site, std::string& error);

// Creates Printing/, Printed/ and Rejected/ and the output folder; fails when
// the request folder is missing or another file system lies between them.
bool prepare_printer(const Spool_Printer& printer, std::string& error);

// The machine type as a file name: letters, digits, "-", "_" and "." kept,
// anything else becomes "_"; empty gives "printer<index>".
std::string safe_printer_name(const std::string& machine_type, int index);

}  // namespace spoold

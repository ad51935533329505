// The run's own state beside the main window: the configuration read from
// Sendix.ini at load and written back at exit, the multiple-requests switch
// of this run, and whether the load ended the program.
#pragma once

#include "config/sendix_config.h"
#include "pens/pen_tables.h"
#include "prompts/prompts.h"

namespace sendix::startup {
struct AppContext;
}  // namespace sendix::startup

namespace sendix::app {

struct Session {
    config::SendixConfig config;
    // The prompt flags, master password and pull-down lists of this run:
    // taken from config at load, given back to it before the write.
    prompts::Prompts prompts;
    // The pen table in memory, the chosen table and the pen file in use.
    pens::PenTables pens;
    // MultipleRequests for this run: a saved job on the command line turns
    // it off while config keeps the configured value for the writer.
    bool multiple_requests_now = false;
    // Set by the load when the program must end at once (the configuration
    // file is missing); the program then ends with exit_code.
    bool end_program = false;
    int exit_code = 0;
    // SaveRequest is on but the site's Sendix.ini cannot be replaced: the
    // run goes on and nothing is written back.
    bool site_file_read_only = false;

    // Reads Sendix.ini into config. When it is missing: the splash goes, the
    // message box is shown, end_program is set and false returned.
    bool load(startup::AppContext& context);
    // Writes Sendix.ini back when SaveRequest is on (config must hold the
    // values at exit) and the file could be written at load; false only when
    // a write was due and failed.
    bool save(const startup::AppContext& context) const;
};

}  // namespace sendix::app

// The application object: start-up in its fixed order, the run, and exit
// (options written, the allocator's blocks in use appended to the
// diagnostics file).
#pragma once

#include <memory>

#include "viewer/app/settings/command_line.h"

namespace corvina::frames {
class CMainFrame;
}

namespace corvina::app {

class CCorvinaApp {
public:
    // Tests turn the dump off: it takes over standard output for good.
    explicit CCorvinaApp(bool dump_blocks_at_exit = true);
    ~CCorvinaApp();

    // Start-up after the command line was parsed. False when it failed and
    // the program is to end (a single file that could not be opened).
    bool init_instance(const settings::Command_Line& line);
    // Options written, windows gone, the blocks still in use dumped.
    void exit_instance();

    frames::CMainFrame* main_frame() const { return frame_.get(); }

private:
    void run_script(const std::string& script);
    std::unique_ptr<frames::CMainFrame> frame_;
    bool dump_blocks_at_exit_;
    bool exited_ = false;
};

// The whole program: --help, --version and the print hooks without a
// display, then the application. Returns the exit status.
int corvina_main(int argc, char** argv);

}  // namespace corvina::app

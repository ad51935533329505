// Runs a program as a process and measures it: wall time and peak resident
// memory, both taken by the tiny run_child starter from wait4, because a
// started program's peak memory counts that of the process that started it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Run {
    bool ok = false;  // the program ran and exited with status 0
    double seconds = 0;
    double peak_rss_mb = 0;
};

// Starts run_child with the program and its arguments, without a shell.
Run run_measured(const std::string& run_child, const std::vector<std::string>& args);

// The peer of the viewer's fits: vipsthumbnail with one thread making a
// width x height thumbnail of image into out (removed afterwards); its time
// in seconds, -1 when it failed.
double vipsthumbnail_one_thread(const std::string& run_child, const std::string& vipsthumbnail,
                                const std::string& image, int width, int height, const std::string& out);

}  // namespace bench

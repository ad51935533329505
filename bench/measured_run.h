// The benchmarks' one way to start a child process. A program runs through
// run_output (an argument list, never a shell, its standard output given
// back); run_measured starts it through the tiny run_child starter, which
// takes wall time and peak resident memory from wait4, because a started
// program's peak memory counts that of the process that started it; and
// in_child runs a piece of this program's own work in a forked child, so
// that making a large input leaves this process small.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Run {
    bool ok = false;  // the program ran and exited with status 0
    double seconds = 0;
    double peak_rss_mb = 0;
};

struct Output {
    bool ok = false;   // the program started and exited with status 0
    std::string text;  // its standard output
};

// Starts args[0] with the rest as its arguments and waits for it.
Output run_output(const std::vector<std::string>& args);

// Starts run_child with the program and its arguments, without a shell.
Run run_measured(const std::string& run_child, const std::vector<std::string>& args);

// Runs work in a forked child and waits; true when it returned true.
bool in_child(const std::function<bool()>& work);

// The peer of the viewer's fits: vipsthumbnail with one thread making a
// width x height thumbnail of image into out (removed afterwards); its time
// in seconds, -1 when it failed.
double vipsthumbnail_one_thread(const std::string& run_child, const std::string& vipsthumbnail,
                                const std::string& image, int width, int height, const std::string& out);

}  // namespace bench

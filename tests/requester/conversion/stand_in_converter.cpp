// A stand-in for the converter programs in the conversion tests. It appends
// its arguments to $STANDIN_LOG (one line a run, arguments separated by
// "|") and writes the file named after -o, found in the arguments or in the
// parameter file named after -@. $STANDIN_PAGES > 1 writes the further
// pages beside it (plan.Tlc, plan1.Tlc, ...), $STANDIN_FAIL makes it write
// nothing, $STANDIN_SLEEP_MS makes it take that long, and a source whose
// path holds $STANDIN_HANG_ON makes it wait for ever; before it does, it
// starts a child that waits for ever too (as vector2tlc's Ghostscript
// would) and writes the child's process id to the file $STANDIN_CHILD_PID.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The word after "-o" and the line's last word (the source).
void from_line(const std::string& line, std::string& output, std::string& source)
{
    std::istringstream words(line);
    std::vector<std::string> all{std::istream_iterator<std::string>(words), {}};
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == "-o")
            output = all[i + 1];
    if (!all.empty())
        source = all.back();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::string log = env("STANDIN_LOG"); !log.empty()) {
        std::ofstream out(log, std::ios::app | std::ios::binary);
        for (std::size_t i = 0; i < args.size(); ++i)
            out << (i ? "|" : "") << args[i];
        out << "\n";
    }
    if (const std::string hang = env("STANDIN_HANG_ON"); !hang.empty()) {
        for (const std::string& arg : args) {
            std::string line = arg;
            if (arg.size() > 4 && arg.ends_with(".Dat"))
                std::getline(std::ifstream(arg, std::ios::binary), line);
            if (line.find(hang) == std::string::npos)
                continue;
            if (const std::string pid_file = env("STANDIN_CHILD_PID"); !pid_file.empty()) {
                const pid_t child = fork();
                if (child == 0) {
                    for (;;)
                        pause();
                }
                std::ofstream(pid_file) << child << "\n";
            }
            for (;;)
                pause();
        }
    }
    if (const std::string sleep = env("STANDIN_SLEEP_MS"); !sleep.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep.c_str())));
    if (!env("STANDIN_FAIL").empty())
        return 1;

    std::string output;
    std::string source;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-o")
            output = args[i + 1];
        if (args[i] == "-@") {
            std::ifstream in(args[i + 1], std::ios::binary);
            std::string line;
            std::getline(in, line);
            from_line(line, output, source);
        }
    }
    if (source.empty() && !args.empty())
        source = args.back();
    if (output.empty())
        return 2;
    const int pages = std::max(1, std::atoi(env("STANDIN_PAGES").c_str()));
    const std::size_t dot = output.rfind('.');
    for (int page = 0; page < pages; ++page) {
        std::string name = output;
        if (page > 0)
            name = output.substr(0, dot) + std::to_string(page) + output.substr(dot);
        std::ofstream(name, std::ios::binary) << "converted " << source << " page " << page << "\n";
    }
    return 0;
}

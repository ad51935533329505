// zor-spoold with several printers, as processes on throw-away sites:
//   fairness    three printers' quick jobs, alone and beside a slow
//               PostScript job on a fourth printer: their finishing time
//               beside it over their time alone (at most 1.10)
//   throughput  jobs per second with four printers over one printer's
//               (at least 3), and the server's peak memory
// Each scenario runs three times; the medians are printed.
#include "bench/measured_run.h"
#include "jobfile/job_file.h"
#include "tools/convert/band_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int printers = 4;
constexpr int jobs_per_printer = 40;

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

fs::path printer_folder(const fs::path& site, int p)
{
    return site / ("Printers" + std::to_string(p));
}

// A site of four printers with their folders and rolls.
void make_site(const fs::path& site)
{
    fs::remove_all(site);
    std::string table;
    for (int p = 0; p < printers; ++p) {
        const fs::path folder = printer_folder(site, p);
        fs::create_directories(folder / "Request");
        fs::create_directories(folder / "Status");
        write_text(folder / "Status" / "RollInfo.Dat", "36\" Bond roll, 9000 ft left - Ready\r\n");
        const std::string n = std::to_string(p);
        table += "RequestDir" + n + "=" + (folder / "Request").string() + "\r\nStatusDir" + n + "=" +
                 (folder / "Status").string() + "\r\nMachineType" + n + "=P" + n + "\r\n";
    }
    write_text(site / "Sendix.ini", "[GENERAL]\r\nMultipleRequests=True\r\n\r\n[MultiplePrinters]\r\n" + table +
                                        "\r\n[ConvertTypes]\r\nType0=PS PS V\r\n\r\n");
}

// A drawing of lines, 2000 x 1500 at 200 dpi.
void make_tlc(const fs::path& path)
{
    const std::int32_t w = 2000, h = 1500, stride = (w + 7) / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = (y * 7) % 97; x < w; x += 97)
            bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    convert::Tlc_Band_Writer writer(path.string(), {w, h, 200, 0});
    writer.put_lines(bits.data(), h, stride);
    writer.finish();
}

void make_job(const fs::path& request, const std::string& name, const fs::path& source, const std::string& kind)
{
    const fs::path folder = request / name;
    fs::create_directories(folder);
    fs::copy_file(source, folder / source.filename());
    sendix::jobfile::JobRecord r;
    r.JobName = name;
    r.FileName = source.filename().string();
    r.Path = "/plots/" + r.FileName;
    r.Kind = kind;
    r.Scale = 100;
    r.Copies = 1;
    const std::vector<sendix::jobfile::JobRecord> records{r};
    if (!sendix::jobfile::write_job_file((folder / (name + ".ZOR")).string(), records).ok)
        std::exit(1);
    write_text(folder / "Done.Zor", "Done!\r\n");
}

struct Serve_Result {
    double quick_seconds = 0;  // until every job of the printers in `quick` was printed
    double all_seconds = 0;    // the whole run
    double peak_rss_mb = 0;
};

// The moment a job folder moved into Printed/ (the move changes it), in
// seconds of the real-time clock.
double moved_at(const fs::path& folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return 0;
    return static_cast<double>(info.st_ctim.tv_sec) + info.st_ctim.tv_nsec * 1e-9;
}

double real_time_now()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Runs the server once over everything waiting (`--once`, through
// run_child, which takes its time and peak memory); the quick printers'
// time is when the last of their jobs reached Printed/, while a slow job may
// still run.
Serve_Result serve(const fs::path& site, const std::vector<int>& quick)
{
    // The server's line per job would drown the results: its messages go nowhere.
    const int kept_stderr = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 2);
    const double start = real_time_now();
    const bench::Run run = bench::run_measured(
        RUN_CHILD_PROGRAM, {ZOR_SPOOLD_PROGRAM, "--config", (site / "Sendix.ini").string(), "--once"});
    ::dup2(kept_stderr, 2);
    ::close(kept_stderr);
    ::close(null);
    if (!run.ok) {
        std::fprintf(stderr, "spool_bench: zor-spoold did not print every job\n");
        std::exit(1);
    }
    Serve_Result result;
    result.all_seconds = run.seconds;
    result.peak_rss_mb = run.peak_rss_mb;
    double last = start;
    for (int p = 0; p < printers; ++p)
        if (quick[static_cast<std::size_t>(p)] > 0)
            for (const auto& entry : fs::directory_iterator(printer_folder(site, p) / "Printed"))
                last = std::max(last, moved_at(entry.path()));
    result.quick_seconds = last - start;
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    // The slow job's plot goes through vector2tlc, which the server finds on PATH.
    const std::string path = std::string(VECTOR2TLC_FOLDER) + ":/usr/bin:/bin";
    ::setenv("PATH", path.c_str(), 1);
    const fs::path scratch = fs::temp_directory_path() / ("spool_bench_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path tlc = scratch / "plan.tlc";
    make_tlc(tlc);
    // Some seconds of Ghostscript's time, longer than all the quick jobs, then one small page.
    const fs::path slow = scratch / "slow.ps";
    write_text(slow, "%!PS\n0 1 300000000 { pop } for\n0 0 moveto 72 72 lineto stroke showpage\n");
    const fs::path site = scratch / "site";

    // Fills the printers given with their quick jobs (and the slow one).
    auto prepare = [&](const std::vector<int>& quick, int slow_on) {
        make_site(site);
        for (int p = 0; p < printers; ++p)
            for (int j = 0; j < quick[static_cast<std::size_t>(p)]; ++j)
                make_job(printer_folder(site, p) / "Request", "J" + std::to_string(p) + "-" + std::to_string(j), tlc,
                         " ");
        if (slow_on >= 0)
            make_job(printer_folder(site, slow_on) / "Request", "SLOW", slow, "V");
    };

    const std::vector<int> three{0, jobs_per_printer, jobs_per_printer, jobs_per_printer};
    const std::vector<int> one{jobs_per_printer, 0, 0, 0};
    const std::vector<int> four(printers, jobs_per_printer);
    std::vector<double> alone, beside, slow_seconds, one_rate, four_rate, one_rss, four_rss;
    for (int round = 0; round < 3; ++round) {
        prepare(three, -1);
        alone.push_back(serve(site, three).quick_seconds);
        prepare(three, 0);
        const Serve_Result with_slow = serve(site, three);
        beside.push_back(with_slow.quick_seconds);
        slow_seconds.push_back(with_slow.all_seconds);
        prepare(one, -1);
        const Serve_Result single = serve(site, one);
        one_rate.push_back(jobs_per_printer / single.all_seconds);
        one_rss.push_back(single.peak_rss_mb);
        prepare(four, -1);
        const Serve_Result all = serve(site, four);
        four_rate.push_back(printers * jobs_per_printer / all.all_seconds);
        four_rss.push_back(all.peak_rss_mb);
    }
    fs::remove_all(scratch);

    std::printf("fairness: 3 printers x %d jobs: %.3f s alone, %.3f s beside a slow PostScript job on a fourth "
                "(which took %.3f s): ratio %.3f (at most 1.10)\n",
                jobs_per_printer, median(alone), median(beside), median(slow_seconds), median(beside) / median(alone));
    std::printf("throughput: 1 printer %.1f jobs/s (peak %.1f MB), 4 printers %.1f jobs/s (peak %.1f MB): "
                "ratio %.2f (at least 3)\n",
                median(one_rate), median(one_rss), median(four_rate), median(four_rss),
                median(four_rate) / median(one_rate));
    return 0;
}

// Submitting a job of 200 plot files (over 1 GB) into a request folder laid
// out as the demo site's, beside cp -r of the same files on the same disk, in
// the same run. Our side flushes every file and the folder before Done.Zor;
// cp does not flush, so the peer is shown both alone and followed by sync.
//   submit_bench [ROUNDS]
#include "bench/measured_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int file_count = 200;
constexpr std::uint64_t total_bytes = 1100ull << 20;  // a little over 1 GB

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

// The plot files, made once: distinct sizes and contents, nothing sparse.
bool make_plots(const fs::path& folder, std::vector<std::string>& files)
{
    const fs::path done = folder / ".complete";
    fs::create_directories(folder);
    const bool made = fs::exists(done);
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
    for (int i = 0; i < file_count; ++i) {
        // Sizes from about half to one and a half times the mean.
        const std::uint64_t mean = total_bytes / file_count;
        const std::uint64_t size = mean / 2 + (mean * static_cast<std::uint64_t>(i % 41)) / 40;
        const fs::path file = folder / ("plot" + std::to_string(i) + ".plt");
        files.push_back(file.string());
        if (made)
            continue;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::uint64_t left = size; left > 0;) {
            for (auto& word : block) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                word = state;
            }
            const std::uint64_t n = std::min<std::uint64_t>(left, block.size() * 8);
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
            left -= n;
        }
        if (!out)
            return false;
    }
    // Sizes above total slightly less than a perfect mean: check the goal's floor.
    std::uint64_t sum = 0;
    for (const std::string& f : files)
        sum += fs::file_size(f);
    if (sum < (1000ull << 20))
        return false;
    std::ofstream(done) << "ok\n";
    return true;
}

bench::Run sum(const bench::Run& a, const bench::Run& b)
{
    return {a.ok && b.ok, a.seconds + b.seconds, std::max(a.peak_rss_mb, b.peak_rss_mb)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (std::string(SUBMIT_CHILD_PROGRAM).empty()) {
        std::fprintf(stderr, "the submission program was not built\n");
        return 1;
    }
    const fs::path plots = fs::path(cache_dir()) / "submit_plots";
    std::vector<std::string> files;
    if (!make_plots(plots, files)) {
        std::fprintf(stderr, "cannot make the plot files in %s\n", plots.c_str());
        return 1;
    }
    std::uint64_t bytes = 0;
    for (const std::string& f : files)
        bytes += fs::file_size(f);

    // The demo site's layout: a printer's request folder, the recall folder, a pen file.
    const fs::path site = fs::path(cache_dir()) / "submit_site";
    const fs::path request = site / "Printers" / "4650" / "Request";
    const fs::path recall = site / "Recall";
    const fs::path pen = site / "Pens" / "Default.Pen";
    const fs::path peer_out = site / "cp_copy";
    fs::create_directories(request);
    fs::create_directories(pen.parent_path());
    std::ofstream(pen, std::ios::binary) << "[PenSettings]\r\n";

    std::printf("submitting %d files, %.2f GB, %d rounds (best of each side)\n", file_count, bytes / 1e9, rounds);
    double ours = 1e30, cp = 1e30, cp_sync = 1e30;
    // A first copy of each warms the page cache for the reads.
    for (int round = 0; round <= rounds; ++round) {
        fs::remove_all(request);
        fs::remove_all(peer_out);
        fs::create_directories(request);
        bench::run_measured(RUN_CHILD_PROGRAM, {"/bin/sync"});

        std::vector<std::string> args = {SUBMIT_CHILD_PROGRAM, request.string(), recall.string(), pen.string(),
                                         "BENCHJOB"};
        args.insert(args.end(), files.begin(), files.end());
        const bench::Run submit = bench::run_measured(RUN_CHILD_PROGRAM, args);

        const bench::Run copy =
            bench::run_measured(RUN_CHILD_PROGRAM, {"/bin/cp", "-r", plots.string(), peer_out.string()});
        const bench::Run flush = bench::run_measured(RUN_CHILD_PROGRAM, {"/bin/sync", "-f", peer_out.string()});
        if (!submit.ok || !copy.ok || !flush.ok || !fs::exists(request / "BENCHJOB" / "Done.Zor")) {
            std::fprintf(stderr, "a measured run failed\n");
            return 1;
        }
        const bench::Run copy_sync = sum(copy, flush);
        std::printf("round %d%s: submit_job %.2f s, cp -r %.2f s, cp -r + sync %.2f s\n", round,
                    round == 0 ? " (warm-up)" : "", submit.seconds, copy.seconds, copy_sync.seconds);
        if (round == 0)
            continue;
        ours = std::min(ours, submit.seconds);
        cp = std::min(cp, copy.seconds);
        cp_sync = std::min(cp_sync, copy_sync.seconds);
    }
    fs::remove_all(request);
    fs::remove_all(peer_out);
    std::printf("submit_job %.2f s (%.0f MB/s), cp -r %.2f s, cp -r + sync %.2f s\n", ours, bytes / 1e6 / ours, cp,
                cp_sync);
    std::printf("ratio submit_job/cp -r %.2f, submit_job/(cp -r + sync) %.2f; goal <= 1.2: %s\n", ours / cp,
                ours / cp_sync, ours / cp <= 1.2 ? "met" : "NOT met");
    return 0;
}

// Tile coding throughput and size: our tile codec with its line predictor
// against libtiff's CCITT Group 4 on the same 512 x 512 tiles, in one run.
// Prints a table of the ratios at the end; exits non-zero when either codec
// fails to give back the pixels it was given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/g4_tiles.h"
#include "bench/sheets.h"

#include <unistd.h>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tile_codec.h"

namespace {

constexpr int tile_side = 512;
// At one bit per pixel this is 512 * 512 / 8 = 32768 bytes, or 512 lines of 64 bytes.
constexpr std::size_t tile_bytes = tile_side * tile_side / 8;

// A test image cut into tiles, stored row by row: the tile at (column, row) has index row * across
// + column.
struct Corpus {
    const char* name = "";
    bool drawing = true;  // the decode goal is stricter for drawing-like images
    bench::Sheet sheet;
    int across = 0;
    int down = 0;
    std::vector<std::vector<std::uint8_t>> tiles;

    // Counts whole tiles, so any padding in edge tiles is included, for both codecs alike. The
    // text page is 7 x 9 = 63 tiles, or 16,515,072 pixels.
    double pixels() const { return static_cast<double>(tiles.size()) * tile_side * tile_side; }
    // The pointers lead into tiles and hold only while that vector and its elements stay
    // unchanged.
    std::vector<const std::uint8_t*> tile_pointers() const
    {
        std::vector<const std::uint8_t*> p;
        for (const auto& t : tiles)
            p.push_back(t.data());
        return p;
    }
};

Corpus make_corpus(const char* name, bool drawing, bench::Sheet sheet)
{
    Corpus c;
    c.name = name;
    c.drawing = drawing;
    c.sheet = std::move(sheet);
    // Rounds up, so a partly covered edge still gets a tile: a width of 7168 gives 14 columns,
    // 7169 would give 15.
    c.across = (c.sheet.width + tile_side - 1) / tile_side;
    c.down = (c.sheet.height + tile_side - 1) / tile_side;
    for (int row = 0; row < c.down; ++row)
        for (int column = 0; column < c.across; ++column) {
            std::vector<std::uint8_t> tile(tile_bytes);
            bench::extract_tile(c.sheet, column, row, tile_side, tile.data());
            c.tiles.push_back(std::move(tile));
        }
    return c;
}

std::vector<Corpus>& corpora()
{
    // Built on the first call and then kept until the program ends. The registered benchmarks hold
    // pointers to the elements, so the vector must not grow or shrink after registration.
    static std::vector<Corpus> all = [] {
        std::vector<Corpus> v;
        v.push_back(make_corpus("cad", true, bench::make_cad_sheet(7168, 5120, 11)));
        v.push_back(make_corpus("pcb", true, bench::make_pcb_sheet(5120, 4096, 12)));
        v.push_back(make_corpus("text", true, bench::make_text_page(3584, 4608, 13)));
        v.push_back(make_corpus("dither", false, bench::make_dithered_picture(2048, 2048, 14)));
        return v;
    }();
    return all;
}

// What each benchmark measured last, in pixels per second and bytes, for the
// ratios; the last call of a benchmark is its real run.
struct Measure {
    double rate = 0;
    double bytes = 0;
};
std::map<std::string, Measure> measured;
// Set by the untimed round-trip checks of both decoders and never cleared, so one bad tile in any
// image decides the exit status.
bool pixels_lost = false;

// Gives names such as "decode/pcb/g4". The same string names the registered benchmark and its
// entry in measured, so the benchmarks and the summary must all build it here.
std::string key(const char* direction, const Corpus& c, const char* codec)
{
    return std::string(direction) + "/" + c.name + "/" + codec;
}

// Times the benchmark loop around body and records the rate under name.
template <typename Body>
void run_timed(benchmark::State& state, const Corpus& c, const std::string& name, Body body)
{
    // One reading before the loop and one after cover all iterations, and each iteration handles
    // every tile of the image. For cad, with 140 tiles, 10 iterations are 367,001,600 pixels; in
    // 0.5 s that is about 734 Mpixel/s.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double pixels = c.pixels() * static_cast<double>(state.iterations());
    measured[name].rate = seconds > 0 ? pixels / seconds : 0;
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
}

// Works only if the peer has already run. When a filter leaves the peer out, or its rate is 0, no
// ratio is shown and nothing is divided by zero.
void report_ratio(benchmark::State& state, const std::string& ours, const std::string& peer)
{
    auto o = measured.find(ours), p = measured.find(peer);
    if (o == measured.end() || p == measured.end() || p->second.rate == 0)
        return;
    state.counters["ratio_vs_g4"] = o->second.rate / p->second.rate;
    // The encode benchmarks store the sizes under the decode keys too, so a decode run can show
    // this ratio once both encoders have run.
    if (p->second.bytes > 0)
        state.counters["size_vs_g4"] = o->second.bytes / p->second.bytes;
}

void g4_encode(benchmark::State& state, Corpus* c)
{
    bench::G4_Memory_Image image(c->across, c->down, tile_side);
    const auto tiles = c->tile_pointers();
    bool ok = true;
    // The call stands before "&& ok" so that short-circuiting cannot skip the work: after a
    // failure the later iterations still encode, and ok stays false.
    run_timed(state, *c, key("encode", *c, "g4"), [&] { ok = image.encode(tiles) && ok; });
    if (!ok)
        state.SkipWithError("libtiff failed to encode");
    const double bytes = static_cast<double>(image.compressed_bytes());
    measured[key("encode", *c, "g4")].bytes = bytes;
    measured[key("decode", *c, "g4")].bytes = bytes;
    state.counters["bytes"] = bytes;
}

void g4_decode(benchmark::State& state, Corpus* c)
{
    bench::G4_Memory_Image image(c->across, c->down, tile_side);
    // Decoding needs a compressed image of its own, made here outside the timed part.
    if (!image.encode(c->tile_pointers())) {
        state.SkipWithError("libtiff failed to encode");
        return;
    }
    std::vector<std::uint8_t> buffer(tile_bytes);
    // Every tile is compared once before timing, which keeps the comparison's cost out of the
    // measured rate.
    for (std::size_t i = 0; i < c->tiles.size(); ++i)
        if (!image.decode(static_cast<int>(i), buffer.data()) || buffer != c->tiles[i]) {
            pixels_lost = true;
            state.SkipWithError("libtiff did not give back the tile");
            return;
        }
    bool ok = true;
    run_timed(state, *c, key("decode", *c, "g4"), [&] {
        for (std::size_t i = 0; i < c->tiles.size(); ++i)
            ok = image.decode(static_cast<int>(i), buffer.data()) && ok;
        benchmark::DoNotOptimize(buffer.data());
    });
    if (!ok)
        state.SkipWithError("libtiff failed to decode");
}

// Our codec writes to and reads from an engine file; a scratch file in the
// temporary folder stands in for the TLC file, which stays in the page cache.
class Scratch_File {
public:
    Scratch_File()
    {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/tile_codec_bench_XXXXXX";
        // mkstemp replaces the six X's in path_ with a unique name and creates the file. Its
        // descriptor is closed at once because File_List opens the file again by name.
        const int fd = mkstemp(path_.data());
        if (fd >= 0)
            close(fd);
        file_ = engine::File_List::open(path_.c_str(), "w+b", "Benchmark scratch file");
    }
    ~Scratch_File()
    {
        if (file_)
            engine::File_List::close(file_);
        std::remove(path_.c_str());
    }
    // A copy would close the same handle and remove the same file a second time.
    Scratch_File(const Scratch_File&) = delete;
    Scratch_File& operator=(const Scratch_File&) = delete;
    engine::File_Handle get() const { return file_; }

private:
    std::string path_;
    engine::File_Handle file_ = nullptr;
};

constexpr std::uint32_t line_bytes = tile_side / 8;
constexpr std::int32_t compaction = 0;  // the tlc tool's default level

// What the TLC writer does per tile: the predictor on a scratch copy (it
// changes the tile), then the codec; returns the stream's length in bits.
std::uint32_t encode_tile(const std::vector<std::uint8_t>& tile, std::uint8_t* work, engine::File_Handle file)
{
    std::memcpy(work, tile.data(), tile_bytes);
    // The order matters: prediction comes before compression here, so decoding must decompress
    // first and undo the prediction second.
    engine::predict_lines(work, line_bytes, tile_bytes);
    return engine::compress_tile(work, tile_bytes, file, compaction);
}

void ours_encode(benchmark::State& state, Corpus* c)
{
    Scratch_File scratch;
    std::vector<std::uint8_t> work(tile_bytes);
    std::uint64_t bits = 0;
    run_timed(state, *c, key("encode", *c, "ours"), [&] {
        // Each iteration overwrites the same stretch of the file. The position after the loop is
        // therefore the size of one pass over the tiles, however many iterations ran; bits is
        // reset for the same reason.
        engine::File_List::seek(scratch.get(), 0, engine::Seek_Origin::start);
        bits = 0;
        for (const auto& tile : c->tiles)
            bits += encode_tile(tile, work.data(), scratch.get());
    });
    // Each tile's stream fills whole words in the file.
    const double bytes = static_cast<double>(engine::File_List::tell(scratch.get()));
    measured[key("encode", *c, "ours")].bytes = bytes;
    measured[key("decode", *c, "ours")].bytes = bytes;
    state.counters["bytes"] = bytes;
    state.counters["bits_per_tile"] = static_cast<double>(bits) / static_cast<double>(c->tiles.size());
    report_ratio(state, key("encode", *c, "ours"), key("encode", *c, "g4"));
}

void ours_decode(benchmark::State& state, Corpus* c)
{
    Scratch_File scratch;
    std::vector<std::uint8_t> work(tile_bytes);
    struct Place {
        std::int64_t offset;
        std::uint32_t bits;
    };
    std::vector<Place> places;
    for (const auto& tile : c->tiles) {
        // The position is read before the tile is written, since encoding moves it on. Offset and
        // bit length together are what decode needs to find the stream again.
        const std::int64_t offset = engine::File_List::tell(scratch.get());
        places.push_back({offset, encode_tile(tile, work.data(), scratch.get())});
    }
    auto decode = [&](std::size_t i) {
        engine::File_List::seek(scratch.get(), places[i].offset, engine::Seek_Origin::start);
        engine::decompress_tile(work.data(), tile_bytes, {scratch.get(), 0, places[i].bits}, compaction);
        engine::unpredict_lines(work.data(), line_bytes, tile_bytes);
    };
    for (std::size_t i = 0; i < c->tiles.size(); ++i) {
        // work still holds data from the tile handled before. The fill pattern keeps those
        // leftovers from passing as decoded pixels if the decoder leaves bytes unwritten.
        std::memset(work.data(), 0xA5, tile_bytes);
        decode(i);
        if (work != c->tiles[i]) {
            pixels_lost = true;
            state.SkipWithError("our codec did not give back the tile");
            return;
        }
    }
    run_timed(state, *c, key("decode", *c, "ours"), [&] {
        for (std::size_t i = 0; i < c->tiles.size(); ++i)
            decode(i);
        benchmark::DoNotOptimize(work.data());
    });
    report_ratio(state, key("decode", *c, "ours"), key("decode", *c, "g4"));
}

void print_summary()
{
    std::printf("\nTile coding, 512 x 512 tiles, ours against libtiff CCITT G4 (Mpixel/s):\n");
    std::printf("%-7s %6s | %9s %9s %7s %5s | %9s %9s %7s %5s | %9s\n", "image", "ink %", "enc ours", "enc g4", "ratio",
                "goal", "dec ours", "dec g4", "ratio", "goal", "size/g4");
    for (const Corpus& c : corpora()) {
        // A benchmark that did not run yields zeros, which the table prints as a rate and ratio of
        // 0.
        auto get = [&](const char* d, const char* codec) {
            auto it = measured.find(key(d, c, codec));
            return it == measured.end() ? Measure{} : it->second;
        };
        const Measure eo = get("encode", "ours"), eg = get("encode", "g4");
        const Measure d_o = get("decode", "ours"), dg = get("decode", "g4");
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        // The goals are only printed beside the ratios; missing one does not change the exit
        // status.
        const double decode_goal = c.drawing ? 2.0 : 1.5;
        // In the last column smaller is better: 0.800 means our streams take 80% of the bytes of
        // Group 4.
        std::printf("%-7s %6.2f | %9.0f %9.0f %6.2fx %4.1fx | %9.0f %9.0f %6.2fx %4.1fx | %9.3f\n", c.name,
                    100 * bench::ink_fraction(c.sheet), eo.rate / 1e6, eg.rate / 1e6, ratio(eo.rate, eg.rate), 1.5,
                    d_o.rate / 1e6, dg.rate / 1e6, ratio(d_o.rate, dg.rate), decode_goal, ratio(eo.bytes, eg.bytes));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::quiet_libtiff();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so anything left over is a mistake and
    // stops the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The loop variable must be a reference: &c is kept by the benchmarks and used after this loop
    // has ended.
    for (Corpus& c : corpora()) {
        // The peer first, so that ours can report its ratio to it.
        benchmark::RegisterBenchmark(key("encode", c, "g4").c_str(), g4_encode, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(key("encode", c, "ours").c_str(), ours_encode, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(key("decode", c, "g4").c_str(), g4_decode, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(key("decode", c, "ours").c_str(), ours_decode, &c)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reads what the benchmarks left in measured, so it has to follow the run.
    print_summary();
    return pixels_lost ? 1 : 0;
}

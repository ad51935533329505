// The reduced image's tiles computed on several threads. The reduced image is
// tile-local: a reduced tile is made from the source pieces under it alone.
// Each thread takes the next tile, reads each piece's code under the one
// lock (the file list, the checked allocator and the error handler are the
// program's, not a thread's), and decodes and scales it from memory on its
// own buffers and microprocesses. The temp file is written afterwards, on
// the calling thread, in the order the tiles were named.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "viewer/engine/run_scaling.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/engine/tlc_scaled_store.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

constexpr const char* read_context = "Reading VCI file";

// What one thread works on, made before the threads start.
struct Worker {
    support::Guarded_Ptr<std::uint8_t[]> piece;
    support::Guarded_Ptr<std::uint32_t[]> lines;
    support::Guarded_Ptr<std::uint32_t[]> padded_line;
    // A piece's code; grown (under the lock) when a longer one comes.
    support::Guarded_Ptr<std::uint8_t[]> code;
    std::size_t code_bytes = 0;
};

}  // namespace

std::int32_t Tlc_Scaled_Store::compute_tiles(std::span<const Tile_Index> tiles, int threads)
{
    if (!temp_path || !source)
        return 0;
    std::vector<Tile_Index> wanted;
    for (const Tile_Index& t : tiles)
        if (t.column >= 0 && t.column < tiles_across && t.row >= 0 && t.row < tiles_down &&
            !holds_tile(t.column, t.row) && std::find_if(wanted.begin(), wanted.end(), [&t](const Tile_Index& w) {
                                                return w.column == t.column && w.row == t.row;
                                            }) == wanted.end())
            wanted.push_back(t);
    if (wanted.empty())
        return 0;
    // The work is shared out a piece at a time: a fit shows a few large
    // tiles, each of many pieces.
    struct Task {
        std::size_t tile;
        std::int64_t piece_column;
        std::int64_t piece_row;
    };
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const Piece_Range pieces = reduced_tile_pieces(*this, wanted[i].column, wanted[i].row);
        for (std::int64_t r = pieces.first_row; r <= pieces.last_row; ++r)
            for (std::int64_t c = pieces.first_column; c <= pieces.last_column; ++c)
                tasks.push_back({i, c, r});
    }
    if (tasks.empty())
        return 0;
    const int count = std::clamp(threads, 1, static_cast<int>(tasks.size()));

    const auto tw = static_cast<std::uint32_t>(piece_width), th = static_cast<std::uint32_t>(piece_height);
    const std::size_t piece_bytes = std::size_t{(tw + 7) / 8} * th + 4;
    const std::uint32_t line_words = scaled_read_line_words(*source, tw, th);
    std::vector<Worker> workers(static_cast<std::size_t>(count));
    for (Worker& w : workers) {
        w.piece = support::make_guarded_array<std::uint8_t>(piece_bytes, "Shrink work buffer");
        w.lines = support::make_guarded_array<std::uint32_t>(std::size_t{line_words} * 4, "Count buffers");
        w.padded_line = support::make_guarded_array<std::uint32_t>(scaled_read_padded_words(tw), "Line buffer");
        if (!w.piece || !w.lines || !w.padded_line)
            return 1;
    }
    support::Guarded_Ptr<std::uint8_t[]> results =
        support::make_guarded_array<std::uint8_t>(std::size_t{tile_bytes} * wanted.size(), "Reduced tiles");
    if (!results)
        return 1;
    std::memset(results.get(), 0, std::size_t{tile_bytes} * wanted.size());

    std::mutex shared;   // the source file, the allocator, the error handler
    std::mutex copying;  // the reduced tiles, where pieces meet
    std::atomic<std::size_t> next{0};
    const auto work = [&](Worker& w) {
        for (std::size_t t = next++; t < tasks.size(); t = next++) {
            const std::size_t i = tasks[t].tile;
            std::uint8_t* tile = results.get() + std::size_t{tile_bytes} * i;
            compose_reduced_tile(
                *this, tile, wanted[i].column, wanted[i].row, w.piece.get(),
                [&](std::int32_t c, std::int32_t r) {
                    const Tile_Location where = source->location(c, r);
                    const std::size_t bytes = (where.offset % 8 + std::size_t{where.length} + 7) / 8;
                    bool have = false;
                    if (where.length != 0) {
                        const std::lock_guard lock(shared);
                        if (bytes > w.code_bytes) {
                            w.code = support::make_guarded_array<std::uint8_t>(bytes, "Tile code");
                            w.code_bytes = w.code ? bytes : 0;
                        }
                        have = w.code &&
                               File_List::seek(source->file.file, source->file.base + where.offset / 8,
                                               Seek_Origin::start, read_context) == 0 &&
                               File_List::read(w.code.get(), 1, bytes, source->file.file, read_context) ==
                                   static_cast<std::int64_t>(bytes);
                    }
                    if (!have) {
                        // Never written, or unreadable: blank, as a single read shows it.
                        std::memset(w.piece.get(), 0, piece_bytes);
                        return;
                    }
                    File_Source code;
                    code.start_bit = where.offset % 8;
                    code.bits_left = where.length;
                    code.memory = w.code.get();
                    code.memory_bytes = bytes;
                    scale_coded_tile(*source, code, w.piece.get(), tw, th, w.lines.get(), w.padded_line.get());
                },
                tasks[t].piece_column, tasks[t].piece_row, [&copying] { return std::unique_lock(copying); });
        }
    };
    if (count == 1) {
        work(workers[0]);
    } else {
        std::vector<std::thread> running;
        running.reserve(static_cast<std::size_t>(count - 1));
        for (int i = 1; i < count; ++i)
            running.emplace_back(work, std::ref(workers[static_cast<std::size_t>(i)]));
        work(workers[0]);
        for (std::thread& t : running)
            t.join();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        write_tile(results.get() + std::size_t{tile_bytes} * i, wanted[i].column, wanted[i].row);
    return 0;
}

}  // namespace engine

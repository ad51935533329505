// Every seed of the fuzz corpora and every input a fuzzer once failed on,
// run through the fuzz targets' bodies in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

using Target = int (*)(const std::uint8_t*, std::size_t);

// The seeds live beside the fuzzers; reproducers beside this test.
std::vector<fs::path> inputs_of(const std::string& target)
{
    // A folder that doesn't exist adds nothing, so a target needs no reproducers. Subfolders are
    // not searched, and the order of the files is whatever the file system gives.
    std::vector<fs::path> files;
    for (const fs::path& folder : {fs::path(TREVALON_SOURCE_DIR) / "fuzz" / "corpus" / target,
                                   fs::path(TREVALON_SOURCE_DIR) / "tests" / "fuzz" / target})
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
    return files;
}

// The body runs inside the test process, so a crash ends the run, while a wrong return value is
// noted and the next file still gets its turn.
void replay(const std::string& target, Target body)
{
    const std::vector<fs::path> files = inputs_of(target);
    // Without this, a misspelt target name would find no files and pass without running anything.
    EXPECT_FALSE(files.empty()) << "no seeds for " << target;
    for (const fs::path& file : files) {
        // Adds the input's path to a failure reported while this file is being run.
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        // These iterators read raw characters without skipping blanks, so the bytes arrive exactly
        // as stored. An empty file gives a size of 0.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(body(bytes.data(), bytes.size()), 0);
    }
}

// The string is the name of the input folders and must match them; the function is the body that
// takes their files. One test for each target lets a single one be run by filter.
TEST(FuzzCorpus, TlcReaderTakesEverySeedAndReproducer)
{
    replay("tlc_reader", fuzz::tlc_reader_one_input);
}

TEST(FuzzCorpus, DecompressTileTakesEverySeedAndReproducer)
{
    replay("decompress_tile", fuzz::decompress_tile_one_input);
}

TEST(FuzzCorpus, PnmReaderTakesEverySeedAndReproducer)
{
    replay("pnm_reader", fuzz::pnm_reader_one_input);
}

TEST(FuzzCorpus, Tlc2RastRequestTakesEverySeedAndReproducer)
{
    replay("tlc2rast_request", fuzz::tlc2rast_request_one_input);
}

TEST(FuzzCorpus, HpglReaderTakesEverySeedAndReproducer)
{
    replay("hpgl_reader", fuzz::hpgl_reader_one_input);
}

TEST(FuzzCorpus, PenFileTakesEverySeedAndReproducer)
{
    replay("pen_file", fuzz::pen_file_one_input);
}

TEST(FuzzCorpus, SchemeFileTakesEverySeedAndReproducer)
{
    replay("scheme_file", fuzz::scheme_file_one_input);
}

TEST(FuzzCorpus, G4DecoderTakesEverySeedAndReproducer)
{
    replay("g4_decoder", fuzz::g4_decoder_one_input);
}

// A further target needs a test like this one and at least one input in a folder of its name.
TEST(FuzzCorpus, JobReaderTakesEverySeedAndReproducer)
{
    replay("job_reader", fuzz::job_reader_one_input);
}

}  // namespace

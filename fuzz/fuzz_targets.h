// The fuzz targets' bodies, callable from ordinary tests that replay the
// corpora and crash reproducers. Each returns -1 for an input it refuses
// (too large or too small), 1 for a result that breaks the reader's promise,
// else 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

int tlc_reader_one_input(const std::uint8_t* data, std::size_t size);
int decompress_tile_one_input(const std::uint8_t* data, std::size_t size);
int pnm_reader_one_input(const std::uint8_t* data, std::size_t size);
int tlc2rast_request_one_input(const std::uint8_t* data, std::size_t size);
int hpgl_reader_one_input(const std::uint8_t* data, std::size_t size);
int pen_file_one_input(const std::uint8_t* data, std::size_t size);
int scheme_file_one_input(const std::uint8_t* data, std::size_t size);
int job_reader_one_input(const std::uint8_t* data, std::size_t size);
int g4_decoder_one_input(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

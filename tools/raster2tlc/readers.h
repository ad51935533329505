// The input formats of raster2tlc, each turning every page of its file into
// pages of the output. They fail (convert::fail) on anything they cannot
// read, before any output takes its name.
#pragma once

#include <cstdio>

#include "tools/convert/page_set.h"

namespace raster2tlc {

enum class Input_Kind { unknown, tiff, png, pnm };

// From the file's first bytes, never from its name.
Input_Kind sniff_kind(const unsigned char* bytes, std::size_t count);

// The source is opened once and its first bytes read to learn its kind;
// the stream readers go on from there (so a pipe works too), the TIFF
// reader, which needs to seek, opens the path again.
void read_tiff(const char* path, convert::Page_Set& pages);
// file is positioned after the 8-byte signature; closes it.
void read_png(const char* path, std::FILE* file, convert::Page_Set& pages);
// head: the bytes already read from file; closes it.
void read_pnm(const char* path, std::FILE* file, const unsigned char* head, std::size_t head_bytes,
              convert::Page_Set& pages);

}  // namespace raster2tlc

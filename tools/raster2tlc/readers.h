// The input formats of raster2tlc, each turning every page of its file into
// pages of the output. They fail (convert::fail) on anything they cannot
// read, before any output takes its name.
#pragma once

#include <cstdio>

#include "tools/raster2tlc/pages.h"

namespace raster2tlc {

enum class Input_Kind { unknown, tiff, png, pnm };

// From the file's first bytes, never from its name.
Input_Kind sniff_kind(const unsigned char* bytes, std::size_t count);

void read_tiff(const char* path, Page_Outputs& pages);
void read_png(const char* path, Page_Outputs& pages);
void read_pnm(const char* path, Page_Outputs& pages);

}  // namespace raster2tlc

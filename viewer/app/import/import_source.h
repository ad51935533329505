// Drawings that are not TLC files and that the viewer shows through the
// project's own converters: scans (TIFF, PNG, PBM/PGM/PPM) through
// raster2tlc, plots (HP-GL, PDF, PostScript, EPS) through vector2tlc.
// Plain C++: the kind is read from the file's first bytes (HP-GL, which has
// no signature, from its name too).
#pragma once

#include <string>

namespace corvina::import {

enum class Source_Kind { tlc, scan, plot, other };

// What path holds; other when it cannot be read or is none of these.
Source_Kind source_kind(const std::string& path);
// The converter that makes a TLC file of that kind: "raster2tlc" or
// "vector2tlc"; "" for tlc and other.
const char* converter_for(Source_Kind kind);

}  // namespace corvina::import

// PostScript, EPS and PDF through Ghostscript, started as a program (never
// through a shell) that streams 1-bit pages (raw PBM) through a pipe; each
// page becomes a TLC file in bands, with the borders added around it.
//
// A document is a program and may be hostile. Ghostscript runs in safe mode
// (-dSAFER) with no folder permitted beyond its input and a fresh private
// temporary folder (mode 0700, TMPDIR, TEMP and TMP pointed at it, removed
// after), which safe mode always lets it write: nobody else's file can be
// reached through it. Its messages come through a pipe of which only the end
// is kept; the files it may write, its processor time and its wall-clock
// time are limited; it gains no privileges and dies with the converter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/vector2tlc/page_set.h"

namespace vector2tlc {

enum class Document_Kind { postscript, eps, pdf };

// The Ghostscript program: $VECTOR2TLC_GS when set, else gs on the PATH.
std::string ghostscript_program();

// Seconds of processor time Ghostscript may take; a document that loops
// forever is stopped there.
inline constexpr int ghostscript_cpu_seconds = 1800;
// Seconds it may take in all, waiting included.
inline constexpr int ghostscript_wall_seconds = 1800;
// The largest file it may write (its own temporary band lists).
inline constexpr long long ghostscript_file_bytes = 4ll << 30;

// Renders every page into pages; fails (convert::fail) with Ghostscript's
// own message when it does.
void render_document(const std::string& source, Document_Kind kind, int dpi, const std::array<double, 4>& borders,
                     Page_Set& pages);

}  // namespace vector2tlc

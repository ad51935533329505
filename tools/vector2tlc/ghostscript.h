// PostScript, EPS and PDF through Ghostscript, started as a program (never
// through a shell) that streams 1-bit pages (raw PBM) through a pipe; each
// page becomes a TLC file in bands, with the borders added around it.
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

// Renders every page into pages; fails (convert::fail) with Ghostscript's
// own message when it does.
void render_document(const std::string& source, Document_Kind kind, int dpi,
                     const std::array<double, 4>& borders, Page_Set& pages);

}  // namespace vector2tlc

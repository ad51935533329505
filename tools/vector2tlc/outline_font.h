// The outline faces that set labels in the typefaces a plot selects beyond
// the stick fonts: Liberation Sans, Serif and Mono (Debian's
// fonts-liberation), metric twins of the PCL core faces (Univers and
// Helvetica, CG Times, Courier), so a label takes the width its plot's
// author measured for it. Faces are found through fontconfig and read with
// FreeType once per conversion; each glyph is flattened once into contours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/vector2tlc/primitives.h"

namespace vector2tlc {

struct Face_Request {
    enum Family : std::uint8_t { sans, serif, mono };
    Family family = sans;
    bool bold = false;
    bool italic = false;
    int index() const { return family * 4 + bold * 2 + italic; }
};

// One glyph in ems, y up from the baseline: contours separated by
// {contour_break, contour_break}, filled by the non-zero rule.
struct Glyph_Outline {
    std::vector<Point> points;
    double advance = 0;  // ems
};

class Outline_Fonts {
public:
    Outline_Fonts();
    ~Outline_Fonts();
    Outline_Fonts(const Outline_Fonts&) = delete;
    Outline_Fonts& operator=(const Outline_Fonts&) = delete;

    // The glyph of a Unicode character in the requested face, or null when
    // the face is not installed (missing() then names it). A character the
    // face lacks has an empty outline and the advance of its fallback glyph.
    const Glyph_Outline* glyph(const Face_Request& request, char32_t code);
    // The faces asked for that could not be found, with the package that
    // holds them.
    const std::vector<std::string>& missing() const { return missing_; }

private:
    struct Face;
    Face* face(const Face_Request& request);

    struct Library;
    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<std::string> missing_;
};

}  // namespace vector2tlc

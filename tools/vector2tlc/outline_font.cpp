/*
 * Finds font files through fontconfig and turns their glyphs into flattened contours measured in
 * ems. A call to glyph() first gets its face, which face() opens on first use through face_file,
 * then looks in that face's glyph cache, and on a miss has FreeType walk the outline through the
 * callbacks of Flattener. Failures are cached like successes, so a face that is not found is
 * searched for and reported once. The FreeType library must outlive the faces opened from it.
 */
#include "tools/vector2tlc/outline_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vector2tlc {

namespace {

constexpr const char* family_names[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
constexpr const char* package_name = "fonts-liberation";
// Curves are flattened to within this fraction of an em: a fifth of a
// pixel on a 1 000-pixel letter.
constexpr double flatness = 1.0 / 4096;

// The file of a face, through fontconfig; empty when the match is some
// other family (fontconfig always offers a substitute).
std::string face_file(FcConfig* config, const Face_Request& request, int& index)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_names[request.family]));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The substitutions have to run before the match: they apply the user's configuration and fill
    // in the properties the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        FcChar8* family = nullptr;
        FcChar8* path = nullptr;
        // The strings belong to match, so the path is copied before match is destroyed. Only the
        // first family name is compared, and index is written only when that name is the one asked
        // for.
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(family), family_names[request.family]) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
                index = 0;
        }
        FcPatternDestroy(match);
    }
    return file;
}

// Flattens a glyph's outline into contours of points in ems.
struct Flattener {
    // Receives the points; it is borrowed from the caller and must stay valid while the outline is
    // walked. The last field keeps the current point, from which the next curve starts.
    std::vector<Point>* out;
    double scale;  // ems per font unit
    Point last{};

    Point at(const FT_Vector* v) const
    {
        return {static_cast<double>(v->x) * scale, static_cast<double>(v->y) * scale};
    }
    void add(Point p)
    {
        out->push_back(p);
        last = p;
    }
    // Cutting a curve into n equal steps divides its deviation from the chord by n squared, hence
    // the square root. A deviation of 0.01 em gives 40.96, whose root is 6.4, so 7 steps. The
    // upper limit of 64 is reached at a deviation of one em.
    static int steps_for(double deviation)
    {
        return std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / flatness))), 1, 64);
    }

    // The separator goes in front of each contour but the first, so the list neither starts nor
    // ends with one. The callbacks return 0 because another value would make FreeType stop the
    // walk.
    static int move_to(const FT_Vector* to, void* user)
    {
        auto& f = *static_cast<Flattener*>(user);
        if (!f.out->empty())
            f.out->push_back({contour_break, contour_break});
        f.add(f.at(to));
        return 0;
    }
    static int line_to(const FT_Vector* to, void* user)
    {
        auto& f = *static_cast<Flattener*>(user);
        f.add(f.at(to));
        return 0;
    }
    static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& f = *static_cast<Flattener*>(user);
        const Point p0 = f.last, p1 = f.at(control), p2 = f.at(to);
        // A quarter of this second difference is the greatest distance between a quadratic curve
        // and its chord.
        const int n = steps_for(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y) / 4);
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, u = 1 - t;
            f.add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        return 0;
    }
    static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto& f = *static_cast<Flattener*>(user);
        const Point p0 = f.last, p1 = f.at(c1), p2 = f.at(c2), p3 = f.at(to);
        const double d = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                  std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
        // The second derivative of a cubic is at most 6 d, and an eighth of that bounds the
        // distance from the chord, which gives the factor 3/4.
        const int n = steps_for(d * 3 / 4);
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, u = 1 - t;
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            f.add({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
        }
        return 0;
    }
};

}  // namespace

struct Outline_Fonts::Library {
    FT_Library freetype = nullptr;
    FcConfig* config = nullptr;
    bool tried = false;
    ~Library()
    {
        if (freetype)
            FT_Done_FreeType(freetype);
        if (config)
            FcConfigDestroy(config);
    }
};

// An open face with its glyph cache. A null face pointer in an existing entry marks a face that
// could not be opened.
struct Outline_Fonts::Face {
    FT_Face face = nullptr;
    std::unordered_map<char32_t, Glyph_Outline> glyphs;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// Twelve slots match the range of Face_Request::index(): serif bold italic, for example, is 1 * 4
// + 2 + 1 = 7, and the highest is 11.
Outline_Fonts::Outline_Fonts() : library_(std::make_unique<Library>()), faces_(12) { }

Outline_Fonts::~Outline_Fonts()
{
    faces_.clear();  // faces before their library
}

// Returns null when the face is unavailable. The slot is filled before the search, so a second
// request ends at the test above it and adds no second entry to missing_.
Outline_Fonts::Face* Outline_Fonts::face(const Face_Request& request)
{
    std::unique_ptr<Face>& slot = faces_[static_cast<std::size_t>(request.index())];
    if (slot)
        return slot->face ? slot.get() : nullptr;
    slot = std::make_unique<Face>();
    if (!library_->tried) {
        // Set before the attempt, so a failed start of fontconfig or FreeType is not repeated for
        // the next face.
        library_->tried = true;
        library_->config = FcInitLoadConfigAndFonts();
        if (FT_Init_FreeType(&library_->freetype) != 0)
            library_->freetype = nullptr;
    }
    int index = 0;
    const std::string file =
        library_->config && library_->freetype ? face_file(library_->config, request, index) : std::string();
    if (file.empty() || FT_New_Face(library_->freetype, file.c_str(), index, &slot->face) != 0 ||
        !FT_IS_SCALABLE(slot->face)) {
        // A face that opened but is not scalable still has to be released here, since clearing the
        // pointer hides it from the destructor.
        if (slot->face)
            FT_Done_Face(slot->face);
        slot->face = nullptr;
        std::string name = family_names[request.family];
        name += request.bold ? (request.italic ? " Bold Italic" : " Bold") : (request.italic ? " Italic" : "");
        missing_.push_back(name + " (" + package_name + ")");
        return nullptr;
    }
    return slot.get();
}

// The returned pointer stays good while this object lives, because an unordered_map does not move
// its elements when it grows.
const Glyph_Outline* Outline_Fonts::glyph(const Face_Request& request, char32_t code)
{
    Face* f = face(request);
    if (!f)
        return nullptr;
    const auto found = f->glyphs.find(code);
    if (found != f->glyphs.end())
        return &found->second;
    // The entry is made before loading, so a glyph that fails to load is remembered as empty with
    // advance 0.
    Glyph_Outline& glyph = f->glyphs[code];
    FT_Face face = f->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Unscaled loading gives coordinates and metrics in font units, so no size has to be set. With
    // 2048 units per em, an advance of 1024 becomes 0.5 em.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return &glyph;
    const double scale = 1.0 / face->units_per_EM;
    glyph.advance = static_cast<double>(face->glyph->metrics.horiAdvance) * scale;
    if (index == 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return &glyph;  // the advance of the missing-glyph box, no ink
    Flattener flattener{&glyph.points, scale};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Flattener::move_to;
    funcs.line_to = &Flattener::line_to;
    funcs.conic_to = &Flattener::conic_to;
    funcs.cubic_to = &Flattener::cubic_to;
    // A broken outline loses its partial contours but keeps its advance, so the text after it
    // stays in place.
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener) != 0)
        glyph.points.clear();
    return &glyph;
}

}  // namespace vector2tlc

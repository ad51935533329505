// The outline of a thick segment, shared by the page survey (extent) and the
// rasteriser (spans): a convex polygon of up to six corners. Round ends are
// not in it; they are discs at the two ends.
#pragma once

#include <cmath>

#include "tools/vector2tlc/primitives.h"

namespace vector2tlc {

struct Outline {
    Point corners[6];
    int count = 0;
};

inline Outline segment_outline(Point a, Point b, double hw, Cap start, Cap end)
{
    Outline outline;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const Point d = length > 0 ? Point{(b.x - a.x) / length, (b.y - a.y) / length} : Point{1, 0};
    const Point n{-d.y * hw, d.x * hw};
    const Point e{d.x * hw, d.y * hw};
    // Square ends reach half a width past the end; triangular ends put a
    // point there.
    const Point a0 = start == Cap::square ? Point{a.x - e.x, a.y - e.y} : a;
    const Point b0 = end == Cap::square ? Point{b.x + e.x, b.y + e.y} : b;
    Point* c = outline.corners;
    int k = 0;
    c[k++] = {a0.x + n.x, a0.y + n.y};
    c[k++] = {b0.x + n.x, b0.y + n.y};
    if (end == Cap::triangle)
        c[k++] = {b.x + e.x, b.y + e.y};
    c[k++] = {b0.x - n.x, b0.y - n.y};
    c[k++] = {a0.x - n.x, a0.y - n.y};
    if (start == Cap::triangle)
        c[k++] = {a.x - e.x, a.y - e.y};
    outline.count = k;
    return outline;
}

}  // namespace vector2tlc

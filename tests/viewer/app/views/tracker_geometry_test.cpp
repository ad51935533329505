// The frame tracker's geometry: hit codes, cursors, edge moves with their
// swap, and the symmetric resize with its clamping to the client.
#include <gtest/gtest.h>

#include "viewer/app/views/tracker_geometry.h"

namespace corvina::views::tracker {
namespace {

// Edges are given as left, top, right, bottom, so this is a rectangle 100 wide and 50 high with
// its centre at 150,125. The expected numbers in the tables below derive from it.
constexpr Edges frame{100, 100, 200, 150};

TEST(TrackerGeometry, HitCodesAroundTheFrame)
{
    struct Case {
        Point p;
        int hit;
    };
    // The codes add up from 1 left, 2 right, 4 top and 8 bottom, so a corner is a sum such as 1 +
    // 4 = 5; 32 is the inside. Both 100,100 and 200,150 still count as inside. The grab band is
    // the two pixels beyond that: 98 and 99 on the left, 201 and 202 on the right.
    const Case cases[] = {
        {{97, 120}, 0},   {{98, 120}, 1},   {{99, 99}, 5},   {{150, 120}, 32}, {{100, 100}, 32},
        {{200, 150}, 32}, {{201, 151}, 10}, {{202, 98}, 6},  {{99, 152}, 9},   {{150, 153}, 0},
        {{203, 120}, 0},  {{150, 98}, 4},   {{150, 152}, 8}, {{202, 120}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit_code(frame, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(TrackerGeometry, CursorsByHitCode)
{
    struct Case {
        int hit;
        Cursor_Shape shape;
    };
    // Only whole codes have a cursor of their own. Opposite edges together (3) and the inside with
    // bit 16 added (48) fall back to the arrow.
    const Case cases[] = {
        {32, Cursor_Shape::move},      {1, Cursor_Shape::size_we},   {2, Cursor_Shape::size_we},
        {4, Cursor_Shape::size_ns},    {8, Cursor_Shape::size_ns},   {5, Cursor_Shape::size_nwse},
        {10, Cursor_Shape::size_nwse}, {6, Cursor_Shape::size_nesw}, {9, Cursor_Shape::size_nesw},
        {0, Cursor_Shape::arrow},      {3, Cursor_Shape::arrow},     {16, Cursor_Shape::arrow},
        {48, Cursor_Shape::arrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_for(c.hit), c.shape) << c.hit;
}

TEST(TrackerGeometry, MovingGrabbedEdges)
{
    struct Case {
        int code;
        Point p;
        Edges after;
    };
    // A grabbed edge stops one pixel short of the pointer, towards the frame: left goes to x + 1,
    // right to x - 1. After a crossing the dragged edge follows the rule of its new side and the
    // fixed edge shifts by one: left dragged to 250 gives right 249, and the old right 200 becomes
    // left 199.
    const Case cases[] = {
        {1, {90, 120}, {91, 100, 200, 150}},
        // Past the opposite edge: the edges trade places.
        {1, {250, 120}, {199, 100, 249, 150}},
        {1, {200, 120}, {199, 100, 199, 150}},
        {2, {260, 120}, {100, 100, 259, 150}},
        {2, {50, 120}, {51, 100, 101, 150}},
        {4, {150, 80}, {100, 81, 200, 150}},
        {8, {150, 60}, {100, 61, 200, 101}},
        {5, {90, 90}, {91, 91, 200, 150}},
        {10, {300, 290}, {100, 100, 299, 289}},
        // A crossed rectangle comes out the right way round.
        {0, {0, 0}, {100, 100, 200, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(move_edges(frame, c.code, c.p), c.after) << c.code << " to " << c.p.x << "," << c.p.y;
    // With no edge grabbed, crossed edges are only put in order, without the one-pixel shift.
    EXPECT_EQ(move_edges(Edges{200, 150, 100, 100}, 0, {0, 0}), frame);
}

TEST(TrackerGeometry, SymmetricResizeKeepsTheCentreAndTheClient)
{
    constexpr Size client{400, 300};
    struct Case {
        Edges before;
        int code;
        Point p;
        Edges after;
    };
    // The grabbed edge moves as in a plain drag and the opposite one mirrors it about the old
    // centre: right to 219 puts left at 2 * 150 - 219 = 81. Bit 16 in code 18 does not change
    // this. Clamping stops at 0 and at width - 1 = 399, and then the centre is no longer kept.
    const Case cases[] = {
        {frame, 2, {220, 120}, {81, 100, 219, 150}},
        {frame, 1, {80, 120}, {81, 100, 219, 150}},
        {frame, 18, {180, 120}, {121, 100, 179, 150}},
        // The mirrored edge would leave the client: it stops at its side.
        {frame, 2, {320, 120}, {0, 100, 319, 150}},
        {{300, 100, 390, 150}, 1, {250, 120}, {251, 100, 399, 150}},
        {frame, 8, {150, 170}, {100, 81, 200, 169}},
        {frame, 10, {220, 170}, {81, 81, 219, 169}},
        // No edge bits: nothing moves.
        {frame, 0, {20, 20}, frame},
        {frame, 16, {20, 20}, frame},
        // The pointer on the centre: the edges end one pixel either side.
        {frame, 2, {150, 120}, {149, 100, 151, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resize_symmetrically(c.before, c.code, c.p, client), c.after)
            << c.code << " to " << c.p.x << "," << c.p.y;
}

TEST(TrackerGeometry, StripsLieJustOutsideTheRectangle)
{
    // The horizontal strips include the corners, hence 2 + 100 + 2 = 104 wide, and the side strips
    // fill only the rows between them, so no pixel is covered twice.
    const auto strips = frame_strips(frame);
    EXPECT_EQ(strips[0], (display::Rect{98, 98, 104, 2}));
    EXPECT_EQ(strips[1], (display::Rect{98, 150, 104, 2}));
    EXPECT_EQ(strips[2], (display::Rect{98, 100, 2, 50}));
    EXPECT_EQ(strips[3], (display::Rect{200, 100, 2, 50}));
    // With top equal to bottom there are no rows between, and the side heights must come out as 0.
    const auto flat = frame_strips(Edges{100, 100, 200, 100});
    EXPECT_EQ(flat[2].height, 0);
    EXPECT_EQ(flat[3].height, 0);
}

}  // namespace
}  // namespace corvina::views::tracker

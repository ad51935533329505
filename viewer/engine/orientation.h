// The eight orientations a view can show an image in, and the tile turning
// that goes with them. Code bit 0 turns a tile 90 degrees clockwise, bit 1
// turns it 180 degrees, bit 2 mirrors it top to bottom, applied in that order.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

inline constexpr int orientation_count = 8;
// Turning clockwise and mirroring top to bottom, as operations on a code.
inline constexpr int orientation_turn_clockwise = 1;
inline constexpr int orientation_mirror_vertical = 4;

struct Orientation_Flags {
    bool flip_x;
    bool flip_y;
    bool swap;  // view columns are file rows
};

inline constexpr std::array<Orientation_Flags, orientation_count> orientation_flag_table = {{
    {false, false, false},
    {false, true, true},
    {true, true, false},
    {true, false, true},
    {false, true, false},
    {true, true, true},
    {true, false, false},
    {false, false, true},
}};

// Row: the current code; column: the operation code; entry: the code that
// results. Bringing a tile held in code v to code w takes the operations of
// code orientation_table[w][orientation_inverse(v)].
inline constexpr std::array<std::array<std::uint8_t, orientation_count>, orientation_count> orientation_table = {{
    {0, 1, 2, 3, 4, 5, 6, 7},
    {1, 2, 3, 0, 7, 4, 5, 6},
    {2, 3, 0, 1, 6, 7, 4, 5},
    {3, 0, 1, 2, 5, 6, 7, 4},
    {4, 5, 6, 7, 0, 1, 2, 3},
    {5, 6, 7, 4, 3, 0, 1, 2},
    {6, 7, 4, 5, 2, 3, 0, 1},
    {7, 4, 5, 6, 1, 2, 3, 0},
}};

inline constexpr std::array<std::uint8_t, orientation_count> orientation_inverse_table = {0, 3, 2, 1, 4, 5, 6, 7};

// Codes outside 0..7 are taken modulo 8, as the view stores them.
constexpr int orientation_normalise(int code)
{
    return ((code % 8) + 8) % 8;
}
constexpr Orientation_Flags orientation_flags(int code)
{
    return orientation_flag_table[orientation_normalise(code)];
}
constexpr int orientation_compose(int current, int operation)
{
    return orientation_table[orientation_normalise(current)][orientation_normalise(operation)];
}
constexpr int orientation_inverse(int code)
{
    return orientation_inverse_table[orientation_normalise(code)];
}
// The operations that bring a tile held in code held to code wanted.
constexpr int orientation_change(int held, int wanted)
{
    return orientation_compose(wanted, orientation_inverse(held));
}

struct Tile_Position {
    int column;
    int row;
};
// The file tile that view tile (column, row) shows in a grid of across x down
// file tiles.
constexpr Tile_Position view_to_file_tile(Orientation_Flags flags, int column, int row, int across, int down)
{
    Tile_Position file = flags.swap ? Tile_Position{row, column} : Tile_Position{column, row};
    if (flags.flip_x)
        file.column = across - 1 - file.column;
    if (flags.flip_y)
        file.row = down - 1 - file.row;
    return file;
}

// Applies the tile operations of code to a 512 x 512 tile in place.
void turn_tile(std::uint8_t* tile, int code);

}  // namespace engine

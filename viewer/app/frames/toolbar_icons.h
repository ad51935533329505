// Toolbar icons: the desktop theme's where it has one, else our own drawn
// in code at 16 x 15 in the palette's button text colour, so the toolbar is
// never a row of blank buttons, on a light scheme or a dark one.
#pragma once

#include <QIcon>

namespace corvina::frames {

QIcon command_icon(int id);
// Our own drawing of the command's icon, without the theme's.
QIcon drawn_command_icon(int id);
// The program's own icon (a rolled drawing), for windows and About.
QIcon program_icon();

}  // namespace corvina::frames

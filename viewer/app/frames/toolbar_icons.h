// Toolbar icons: the desktop theme's where it has one, else our own drawn
// in code at 16 x 15, so the toolbar is never a row of blank buttons.
#pragma once

#include <QIcon>

namespace corvina {

QIcon command_icon(int id);
// The program's own icon (a rolled drawing), for windows and About.
QIcon program_icon();

}  // namespace corvina

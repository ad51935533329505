// The viewer's commands: their numbers, menu texts, accelerators, the
// status-bar prompt and tool tip of each (the string table), and the
// toolbar's order.
#pragma once

#include <QString>

#include <span>

namespace corvina::frames {

enum Command_Id : int {
    ID_ZOOM_1_1 = 101,
    ID_ZOOM_SCREEN_FIT = 102,
    ID_ZOOM_IN_2 = 103,
    ID_ZOOM_OUT_2 = 104,
    ID_ZOOM_VARIABLE = 105,
    ID_ZOOM_MINIVIEW = 107,
    ID_ROTATE = 3001,
    ID_WINDOW_BIRD = 32771,
    ID_CONFIGURE = 32772,
    ID_VIEW_INFO = 32773,
    ID_MIRROR = 32774,
    ID_FILE_PRINT_CURRENT = 32775,
    ID_CANCEL_ZOOM = 32776,
    ID_ZOR_REQUESTOR = 32777,
    ID_ZOOM_FIT_WIDTH = 32780,
    ID_ZOOM_FIT_HEIGHT = 32781,
    ID_ZOOM_REFIT_ON_RESIZE = 32782,
    ID_VIEW_FULL_SCREEN = 32783,
    ID_MEASURE = 32784,
    ID_VIEW_RELOAD = 32790,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_SEND_MAIL = 57612,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
};

// Texts of the string table that belong to no command.
enum Text_Id : int {
    TEXT_MAIN_TITLE = 128,           // the main window's title
    TEXT_CONFIGURE_MOUSE = 131,      // the Configure dialog's purpose
    TEXT_APPLICATION_TITLE = 57344,  // the program's name
    TEXT_READY_PROMPT = 57345,       // the status bar while no command is pointed at
};

inline constexpr int recent_file_count = 4;

// The string table: every text the user sees, by command or text id; ""
// when none.
QString string_text(int id);
// The part before "\n" (status-bar prompt) and after it (tool tip).
QString status_prompt(int id);
QString tool_tip(int id);

struct Command {
    int id;
    const char* menu_text;  // with "&" and, after "\t", the accelerator's name
    const char* shortcut;   // QKeySequence text, "" when none
    const char* icon;       // freedesktop icon name, "" when none
};

std::span<const Command> commands();
const Command* find_command(int id);

// Toolbar buttons left to right; 0 is a separator.
std::span<const int> toolbar_layout();

// Accelerators that are accepted and do nothing: the viewer has no new,
// save or editing commands and never writes a document.
struct Inert_Accelerator {
    int id;
    const char* shortcut;
};
std::span<const Inert_Accelerator> inert_accelerators();

}  // namespace corvina::frames

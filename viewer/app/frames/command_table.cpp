// The command and string tables.
#include "viewer/app/frames/command_table.h"

#include <array>

namespace corvina::frames {

namespace {

// Holds the viewer's fixed texts and command data in constant tables and answers lookups on them.
// A command's id is the key that joins its prompt and tool tip in the string table with its menu
// text, shortcut and icon in the command table. The lookups are plain linear searches that take
// the first match, so an id must stand once in a table. Nothing here changes at run time, so the
// functions can be called in any order, and the spans and pointers they return stay good for the
// whole run.
struct String_Entry {
    int id;
    const char* text;
};

// The viewer's own texts, then the framework's standard prompts it uses.
constexpr std::array strings = {
    String_Entry{TEXT_MAIN_TITLE, "Corvina"},
    String_Entry{ID_ZOOM_1_1, "Zoom 1 image pixel to 1 screen pixel\nZoom 1:1"},
    String_Entry{ID_ZOOM_SCREEN_FIT, "Zoom out to fill screen\nScreen fit"},
    String_Entry{ID_ZOOM_IN_2, "Zoom in by a factor of two\nZoom in X 2"},
    String_Entry{ID_ZOOM_OUT_2, "Zoom out by a factor of 2\nZoom out X 2"},
    String_Entry{ID_ZOOM_VARIABLE, "Zoom in by a variable factor\nZoom variable"},
    String_Entry{ID_ZOOM_MINIVIEW, "Display stored miniview\nMiniview"},
    String_Entry{TEXT_CONFIGURE_MOUSE, "Configure mouse"},
    String_Entry{ID_ROTATE, "Rotate clockwise by 90 degrees\nRotate"},
    String_Entry{ID_WINDOW_BIRD, "Create bird's eye view\nBird view"},
    String_Entry{ID_CONFIGURE, "Configure mouse and initial state\nConfigure"},
    String_Entry{ID_VIEW_INFO, "File size and type information.\nFile Info"},
    String_Entry{ID_MIRROR, "Mirror image display top to bottom.\nMirror"},
    String_Entry{ID_FILE_PRINT_CURRENT, "Print currently displayed section of the image\nPrint screen"},
    String_Entry{ID_CANCEL_ZOOM, "Cancel any pending zooms\nCancel zoom"},
    String_Entry{ID_ZOR_REQUESTOR, "Print an image via the ZOR Requestor\nZOR"},
    String_Entry{ID_ZOOM_FIT_WIDTH, "Zoom so that the drawing's width fills the window\nFit width"},
    String_Entry{ID_ZOOM_FIT_HEIGHT, "Zoom so that the drawing's height fills the window\nFit height"},
    String_Entry{ID_ZOOM_REFIT_ON_RESIZE, "Fit the drawing again when the window changes size\nRefit on resize"},
    String_Entry{ID_VIEW_FULL_SCREEN, "Show the viewer on the whole screen\nFull screen"},
    String_Entry{ID_MEASURE, "Measure the distance and angle between two points\nMeasure"},
    String_Entry{ID_VIEW_RELOAD, "Read the drawing's file again\nReload"},
    String_Entry{TEXT_APPLICATION_TITLE, "Corvina"},
    String_Entry{ID_FILE_NEW, "Create a new document\nNew"},
    String_Entry{ID_FILE_OPEN, "Open an existing document\nOpen"},
    String_Entry{ID_FILE_CLOSE, "Close the active document\nClose"},
    String_Entry{ID_FILE_SAVE, "Save the active document\nSave"},
    String_Entry{ID_FILE_PRINT_SETUP, "Change the printing options\nPage Setup"},
    String_Entry{ID_FILE_PRINT, "Print the active document\nPrint"},
    String_Entry{ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    String_Entry{ID_FILE_SEND_MAIL, "Send the active document through electronic mail\nSend Mail"},
    String_Entry{ID_FILE_MRU_FILE1, "Open this document"},
    String_Entry{ID_FILE_MRU_FILE1 + 1, "Open this document"},
    String_Entry{ID_FILE_MRU_FILE1 + 2, "Open this document"},
    String_Entry{ID_FILE_MRU_FILE1 + 3, "Open this document"},
    String_Entry{ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    String_Entry{ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    String_Entry{ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    String_Entry{ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
    String_Entry{ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    String_Entry{ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    String_Entry{ID_HELP_FINDER, "List Help topics\nHelp Topics"},
    String_Entry{ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    String_Entry{ID_HELP, "Display help for current task or command\nHelp"},
    String_Entry{ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    String_Entry{ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    String_Entry{ID_INDICATOR_CAPS, "CAP"},
    String_Entry{ID_INDICATOR_NUM, "NUM"},
    String_Entry{ID_INDICATOR_SCRL, "SCRL"},
    String_Entry{TEXT_READY_PROMPT, "For Help, press F1"},
};

// The order here is the order in which the main window makes its actions; the menus and the
// toolbar pick theirs by id. An entry with an empty menu text, such as ID_HELP, exists for its
// accelerator. A shortcut named after the tab must agree with the shortcut field, since the field
// is what gets bound: "&Reload\tF5" goes with "F5".
constexpr std::array command_list = {
    Command{ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O", "document-open"},
    Command{ID_FILE_CLOSE, "&Close", "", "window-close"},
    Command{ID_FILE_PRINT, "&Print...\tCtrl+P", "Ctrl+P", "document-print"},
    Command{ID_FILE_PRINT_CURRENT, "Print C&urrent\tCtrl+U", "Ctrl+U", ""},
    Command{ID_FILE_PRINT_PREVIEW, "Print Pre&view", "", "document-print-preview"},
    Command{ID_FILE_PRINT_SETUP, "P&rint Setup...", "", ""},
    Command{ID_ZOR_REQUESTOR, "&ZOR Requestor", "", ""},
    Command{ID_FILE_SEND_MAIL, "Sen&d...", "", "mail-send"},
    Command{ID_APP_EXIT, "E&xit", "", "application-exit"},
    Command{ID_ROTATE, "&Rotate", "", "object-rotate-right"},
    Command{ID_ZOOM_1_1, "&1:1\tCtrl+1", "Ctrl+1", "zoom-original"},
    Command{ID_ZOOM_SCREEN_FIT, "&Screen Fit\tCtrl+0", "Ctrl+0", "zoom-fit-best"},
    Command{ID_ZOOM_FIT_WIDTH, "Fit &Width", "", ""},
    Command{ID_ZOOM_FIT_HEIGHT, "Fit &Height", "", ""},
    Command{ID_ZOOM_REFIT_ON_RESIZE, "&Refit on Resize", "", ""},
    Command{ID_ZOOM_IN_2, "&In by 2\t+", "+", "zoom-in"},
    Command{ID_ZOOM_OUT_2, "&Out by 2\t-", "-", "zoom-out"},
    Command{ID_ZOOM_VARIABLE, "&Variable", "", "zoom-select"},
    Command{ID_ZOOM_MINIVIEW, "&Miniview", "", ""},
    Command{ID_CANCEL_ZOOM, "&Cancel Zoom", "Esc", ""},
    Command{ID_VIEW_TOOLBAR, "&Toolbar", "", ""},
    Command{ID_VIEW_STATUS_BAR, "&Status Bar", "", ""},
    Command{ID_VIEW_INFO, "&Info", "", "document-properties"},
    Command{ID_MIRROR, "&Mirror", "", "object-flip-vertical"},
    Command{ID_VIEW_FULL_SCREEN, "&Full Screen\tF11", "F11", "view-fullscreen"},
    Command{ID_MEASURE, "M&easure\tCtrl+M", "Ctrl+M", ""},
    Command{ID_VIEW_RELOAD, "&Reload\tF5", "F5", "view-refresh"},
    Command{ID_CONFIGURE, "&Configure", "", ""},
    Command{ID_WINDOW_NEW, "&New Window", "", "window-new"},
    Command{ID_WINDOW_BIRD, "&Bird Window", "", "zoom-fit-page"},
    Command{ID_WINDOW_CASCADE, "&Cascade", "", ""},
    Command{ID_WINDOW_TILE_HORZ, "&Tile", "", ""},
    Command{ID_WINDOW_ARRANGE, "&Arrange Icons", "", ""},
    Command{ID_HELP_FINDER, "&Help Topics", "", "help-contents"},
    Command{ID_APP_ABOUT, "&About Corvina...", "", "help-about"},
    Command{ID_HELP, "", "F1", ""},
    Command{ID_CONTEXT_HELP, "", "Shift+F1", ""},
    Command{ID_NEXT_PANE, "", "F6", ""},
    Command{ID_PREV_PANE, "", "Shift+F6", ""},
};

// The size is written out because the ids and the plain 0 have different types, so it can't be
// deduced. Keep it equal to the number of entries: with too small a number the table doesn't
// compile, and with too large a one the unused places are filled with 0, which the toolbar draws
// as extra separators at its end.
constexpr std::array<int, 18> toolbar = {ID_FILE_OPEN,
                                         0,
                                         ID_FILE_PRINT,
                                         0,
                                         ID_ZOOM_1_1,
                                         ID_ZOOM_IN_2,
                                         ID_ZOOM_OUT_2,
                                         ID_ZOOM_VARIABLE,
                                         ID_ZOOM_SCREEN_FIT,
                                         0,
                                         ID_MIRROR,
                                         ID_ROTATE,
                                         0,
                                         ID_VIEW_INFO,
                                         0,
                                         ID_WINDOW_BIRD,
                                         0,
                                         ID_APP_ABOUT};

// An id may stand here twice, unlike in the command table, because one editing command can have
// two keys: ID_EDIT_COPY has Ctrl+C and Ctrl+Ins. None of these keys may also be a shortcut in the
// command table, since Qt treats a key held by two enabled actions as ambiguous and triggers
// neither.
constexpr std::array inert = {
    Inert_Accelerator{ID_FILE_NEW, "Ctrl+N"},   Inert_Accelerator{ID_FILE_SAVE, "Ctrl+S"},
    Inert_Accelerator{ID_EDIT_COPY, "Ctrl+C"},  Inert_Accelerator{ID_EDIT_COPY, "Ctrl+Ins"},
    Inert_Accelerator{ID_EDIT_CUT, "Ctrl+X"},   Inert_Accelerator{ID_EDIT_CUT, "Shift+Del"},
    Inert_Accelerator{ID_EDIT_PASTE, "Ctrl+V"}, Inert_Accelerator{ID_EDIT_PASTE, "Shift+Ins"},
    Inert_Accelerator{ID_EDIT_UNDO, "Ctrl+Z"},  Inert_Accelerator{ID_EDIT_UNDO, "Alt+Backspace"},
};

}  // namespace

// Command ids and text ids share this one number space, so a new text id must not equal a
// command's number.
QString string_text(int id)
{
    // The table's text is UTF-8 and is copied into the returned string, newline included; callers
    // that want one half use status_prompt or tool_tip.
    for (const String_Entry& entry : strings)
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    // An id without a text is no error: ID_NEXT_PANE, for instance, is a command but has no entry,
    // and gets an empty string.
    return {};
}

// Gives ID_ROTATE the prompt "Rotate clockwise by 90 degrees" from "Rotate clockwise by 90
// degrees\nRotate".
QString status_prompt(int id)
{
    // Field 0 of a text without a newline is the whole text, so "Open this document" serves as a
    // prompt as it stands.
    return string_text(id).section(QLatin1Char('\n'), 0, 0);
}

// Gives ID_ROTATE the tip "Rotate". An empty result means that the text has no tip part or that
// the id has no text, and create_actions then falls back on the menu text.
QString tool_tip(int id)
{
    const QString text = string_text(id);
    // The section runs from field 1 to the end, so a second newline in a text would stay part of
    // the tip.
    return text.contains(QLatin1Char('\n')) ? text.section(QLatin1Char('\n'), 1) : QString();
}

std::span<const Command> commands()
{
    return command_list;
}

// Returns a pointer into the table, which the caller must not delete, or null for an id that isn't
// listed. The ids of the recent files, from ID_FILE_MRU_FILE1 on, have texts but no entry here, so
// they give null.
const Command* find_command(int id)
{
    for (const Command& command : command_list)
        if (command.id == id)
            return &command;
    return nullptr;
}

// The ids are in drawing order, with the zeros kept in place; a caller must test for 0 before
// looking up an action.
std::span<const int> toolbar_layout()
{
    return toolbar;
}

// These are kept apart from commands() so that a caller can bind the keys without connecting them
// to anything.
std::span<const Inert_Accelerator> inert_accelerators()
{
    return inert;
}

}  // namespace corvina::frames

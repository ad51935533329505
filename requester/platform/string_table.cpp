// The table itself. Rows stay sorted by number (the lookup is a binary
// search, and a test checks the order): insert new rows in place.
#include "string_table.h"

#include <algorithm>
#include <iterator>

namespace sendix {
namespace {

// Keeps the program's numbered texts in one constant array and finds a text by binary search on
// its number. LoadResString decodes the row it finds, and string_table_ids walks the same array so
// that a test can compare neighbouring numbers. The array is fixed at compile time, so lookups
// need no set-up call and share no changing state. The search rests wholly on the order of the
// rows: one row out of place can hide other rows as well, and the caller just gets an empty text.
struct Entry {
    // Must be unique: with two rows of the same number the search stops at the first, and the
    // second is never shown.
    int id;
    const char *text;   // UTF-8
};

// Gaps between numbers are harmless, so 207 may follow 204. Rows 3231 to 3249 are the usage lines
// that str::UsageFirstLine and str::UsageLastLine enclose; they run without a gap, the empty ones
// are blank lines, and the leading spaces are the indentation. The named constants in the header
// repeat some of these numbers, so renumbering a row means changing its constant too. An "&" marks
// the shortcut letter in Qt labels, buttons and menus.
constexpr Entry entries[] = {
    {0, "&Cancel"},
    {1, "&OK"},
    {201, "Windows NT"},
    {202, "Copyright \u00a9 Trevalon. All rights reserved."},
    {203, "Trevalon Wide-Format Systems"},
    {204, "Loading Application..."},
    {207, "Version"},
    {208, "Trevalon 97"},
    {3120, "Save Current Job"},
    {3121, "Enter a Name for this Job:"},
    {3130, "Recall Job List"},
    {3131, "Recent Job List"},
    {3132, "Saved Job List"},
    {3133, "Job Name"},
    {3134, "Requester"},
    {3135, "Distribution"},
    {3136, "Date"},
    {3137, "Time"},
    {3230, "Command line error:"},
    {3231, ""},
    {3232, "Usage:"},
    {3233, "  Sendix.exe [Options] [<file>]"},
    {3234, ""},
    {3235, "      [options] can be zero or more of the following:"},
    {3236, "         /S <scan.zor>"},
    {3237, "            /S - called from Scan Program"},
    {3238, "            this option will show the Request program as if it"},
    {3239, "            were a dialog box.  The <scan.zor> file will"},
    {3240, "            contain the plot data selected when this program"},
    {3241, "            terminates."},
    {3242, "            /DTW    - Show Desktop Windows."},
    {3243, ""},
    {3244, "      [<file>] zero or one of the following:"},
    {3245, "            .JOB  - file containing a saved job"},
    {3246, "            .LST  - file containing a list of files"},
    {3247, "            .FNL  - same as .LST"},
    {3248, "            any other file is assumed to be a file to be printed."},
    {3249, ""},
    {3250, "ZOR Trevalon Usage Error"},
    {3300, "Error!!!"},
    {3407, "Zor Code:"},
    {3408, "Pen Table:"},
    {3409, "&Requester:"},
    {3410, "&Distribution:"},
    {3411, "&Media Type:"},
    {3412, "&Enlarge/Reduce:"},
    {3413, "&Invert"},
    {3414, "&Mirror"},
    {3415, "Fold Set"},
    {3416, "# of &Copies:"},
    {3417, "Collate"},
    {3418, "&Description:"},
    {3419, "Requested &Time:"},
    {3420, "&Date:"},
    {3421, "Submit Job"},
    {3422, "Exit"},
    {3443, "Loading Request Information from File..."},
    {3444, "Reading Drive Information..."},
    {3472, "Add Entry"},
    {3473, "Remove Entry"},
    {3474, "Force Size"},
    {9000, "Must supply scan data file."},
    {9001, "Configuration file does not exist.  Program will exit."},
    {9002, "Sendix"},
    {9200, "The date entered is invalid.  Please enter a valid date."},
    {9201, "Invalid Date"},
    {9202, "The time entered is invalid.  Please enter a valid time."},
    {9203, "Invalid Time"},
    {9204, "information must be entered!"},
    {9205, "Attention"},
    {9206, "No Files Selected to be Submitted!"},
    {9207, "Roll Information Not Found!"},
    {9208, "Request"},
    {9210, "All Folders"},
    {9211, "Selected Files:"},
    {9212, "Selected"},
    {9213, "File &Type:"},
    {9214, "Contents of"},
    {9215, "Invalid selection"},
    {9216, "Name"},
    {9217, "Size"},
    {9218, "Modified"},
    {9219, "All"},
    {9220, "Up One Level"},
    {9221, "Tag All"},
    {9222, "Untag All Tagged"},
    {9225, "Some files in this folder have names that are not valid UTF-8. They cannot be shown or chosen here; rename them to print them."},
    {9230, "&File"},
    {9231, "&View"},
    {9232, "&Options"},
    {9233, "&Sort"},
    {9234, "&Submit Job..."},
    {9235, "E&xit Request"},
    {9236, "&Refresh"},
    {9237, "&View Selected Image..."},
    {9238, "View &All Tagged Images"},
    {9239, "Move File Up One"},
    {9240, "Move File Down One"},
    {9241, "Move File To Top"},
    {9242, "Move File To Bottom"},
    {9243, "Reverse File Order"},
    {9244, "Remove File From List"},
    {9245, "&Convert Selected To"},
    {9246, "&Convert Selected in Current Folder To"},
    {9247, "&Convert Tagged To"},
    {9248, "&Convert Tagged in Current Folder To"},
    {9250, "The configuration file could not be written:"},
    {9700, "Error: Cant Find Printer Path : "},
    {9701, "Error: Destination folder already exists - Can not complete request."},
    {9702, "Folder: "},
    {9703, "Unable to create Recall Folder:"},
    {9704, "Submit Completed Successfully"},
    {9705, "File Copy Error"},
    {9706, "Error Copying File"},
    {9707, "From:"},
    {9708, "To:"},
    {9709, "The job folder could not be created:"},
    {9710, "The job was not submitted; nothing of it is left in the request folder."},
    {9711, "File Write Error"},
    {9712, "Error Writing File"},
    {9713, "Copying File, Please Wait..."},
    {9714, "No Files Selected."},
    {9715, "Nothing To Save"},
    {9716, "Job file already exist. OK to overwrite?"},
    {9717, "File Exists"},
    {9718, "The job file could not be read:"},
    {9719, "The job file could not be written:"},
    {9720, "The recent-job history could not be kept:"},
    {9721, "The requested date and time could not be set on:"},
    {9722, "The pen file could not be copied:"},
    {9723, "The scan file could not be written:"},
    {9730, "Select Conversion Size"},
    {9731, "Width:"},
    {9732, "Length:"},
    {9733, "Enhanced Quality"},
    {9734, "Use Size in Image"},
    {9735, "Set Remaining"},
    {9740, "&Save Current Job..."},
    {9741, "&Recall Saved Job..."},
    {9742, "Recall Recent &Job..."},
};

} // namespace

QString LoadResString(int id)
{
    // lower_bound gives the first row whose number is not below id. The comparison takes a row on
    // the left and a bare number on the right, so no Entry has to be built for the search.
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), id,
                                        [](const Entry &e, int key) { return e.id < key; });
    // The end test must come first, since there is no row to read there. For 205 the search stops
    // at row 207, the numbers differ and the result is empty; for 9999 it reaches the end; for 204
    // it stops at the matching row.
    if (found == std::end(entries) || found->id != id)
        return {};
    // The bytes are decoded into a new QString on each call. A caller testing isEmpty cannot tell
    // an empty row such as 3231 from a missing number such as 3251.
    return QString::fromUtf8(found->text);
}

// For the table's own test: the numbers in table order.
std::vector<int> string_table_ids()
{
    std::vector<int> ids;
    // The numbers are passed on unsorted and with any duplicates, because sorting or merging them
    // here would hide the very mistakes the test looks for.
    for (const Entry &e : entries)
        ids.push_back(e.id);
    return ids;
}

} // namespace sendix

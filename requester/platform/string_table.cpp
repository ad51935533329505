// The table itself. Rows stay sorted by number (the lookup is a binary
// search, and a test checks the order): insert new rows in place.
#include "string_table.h"

#include <algorithm>
#include <iterator>

namespace sendix {
namespace {

struct Entry {
    int id;
    const char *text;   // UTF-8
};

constexpr Entry entries[] = {
    {0, "&Cancel"},
    {1, "&OK"},
    {201, "Windows NT"},
    {202, "Copyright \u00a9 Trevalon. All rights reserved."},
    {203, "Trevalon Wide-Format Systems"},
    {204, "Loading Application..."},
    {207, "Version"},
    {208, "Trevalon 97"},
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
    {9251, "The configuration file cannot be written; changes are not saved:"},
    {9705, "File Copy Error"},
    {9706, "Error Copying File"},
    {9707, "From:"},
    {9708, "To:"},
    {9900, "Converting File, Please Wait..."},
    {9901, "Converting File"},
    {9902, "of"},
    {9903, "for Viewing"},
    {9904, "Aborting - one moment please"},
    {9905, "Source and Destination files can not be the same:"},
    {9906, "Can Not Convert File."},
    {9907, "Invalid"},
    {9908, "Raster"},
    {9909, "Vector"},
    {9910, "File"},
    {9911, "No Files to View!"},
    {9912, "Launching Viewer for"},
    {9913, "files."},
    {9914, "Convert Parameters"},
    {9915, "Specify Here to Save Converted Files:"},
    {9916, "Original Folders"},
    {9917, "Current Folder"},
    {9918, "Specific Folder"},
    {9919, "Confirm File Replace"},
    {9920, "The destination file already exists:"},
    {9921, "OK to replace?"},
    {9922, "&Yes"},
    {9923, "&Yes to &All"},
    {9924, "&No"},
    {9925, "N&o to All"},
    {9926, "&Abort"},
    {9927, "The converter program could not be started:"},
    {9928, "The pen file could not be read, so the drawing is converted without its pen settings:"},
    {9929, "This input type in Sendix.ini needs a label, an extension and a kind, separated by blanks:"},
    {9930, "The temporary folder's path holds a blank, which a converter's parameter line cannot carry:"},
    {9931, "The converter's parameter file could not be written:"},
    {9932, "No viewer program is set (ViewExe in Sendix.ini)."},
    {9933, "The viewer could not be started:"},
    {9934, "The list of files to view could not be written:"},
    {9935, "The converted image could not be moved into place:"},
};

} // namespace

QString LoadResString(int id)
{
    const auto found = std::lower_bound(std::begin(entries), std::end(entries), id,
                                        [](const Entry &e, int key) { return e.id < key; });
    if (found == std::end(entries) || found->id != id)
        return {};
    return QString::fromUtf8(found->text);
}

// For the table's own test: the numbers in table order.
std::vector<int> string_table_ids()
{
    std::vector<int> ids;
    for (const Entry &e : entries)
        ids.push_back(e.id);
    return ids;
}

} // namespace sendix

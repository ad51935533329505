// The main window's layout arithmetic, in twips.
#include "app/size_controls.h"

namespace sendix::app {

LayoutResult size_controls(const LayoutInput& in, int splitter)
{
    LayoutResult out;
    out.outer_width = in.outer_width;
    out.outer_height = in.outer_height;

    // The right-hand column: the job frame with its margins.
    const int column_width = in.job_width + 2 * in.job_margin;
    int h = in.inner_height - in.top_height - in.roll_height;
    int w = in.inner_width - column_width;
    const int m = in.job_height + in.version_height + 2 * in.job_margin;
    const int n = in.drive_width;
    if (h < m) {
        h = m;
        out.outer_height = in.top_height + m + in.roll_height + in.non_client_height;
        out.resize_window = true;
    }
    if (w < n) {
        w = n;
        out.outer_width = column_width + n + (in.outer_width - in.inner_width);
        out.resize_window = true;
    }

    out.job.width = in.job_width;
    out.job.height = in.job_height;
    // Centred in the column's height below the version line.
    out.job.top = in.top_height + (h - m) / 2 + in.version_height + in.job_margin;
    out.job.left = in.scan_mode ? (in.inner_width - in.job_width) / 2 : w + in.job_margin;

    out.files.left = in.files_left;
    out.files.top = in.files_top;
    out.files.height = in.top_height + h - in.files_top;
    out.files.width = w - in.files_left;

    int x = splitter;
    if (x < 1500)
        x = 1500;
    if (x > out.files.width - 1500)
        x = out.files.width - 1500;
    out.splitter = x;

    const int list_left = x + 70;
    const int list_width = out.files.width - list_left;
    out.title0 = {0, in.title0_top, x, in.title0_height};
    out.tree.left = 0;
    out.tree.width = in.scan_mode ? 0 : x;
    out.splitter_bar.left = x;
    out.splitter_bar.top = in.title0_top;
    out.splitter_bar.width = 70;
    out.contents.left = list_left;
    out.contents.width = list_width;
    out.selected.left = list_left;
    out.selected.width = list_width;
    out.title1 = {list_left, in.title0_top, list_width, in.title0_height};
    out.title2 = {list_left, 0, list_width, in.title2_height};

    if (!in.scan_mode) {
        out.tree.top = in.title0_top + in.title0_height;
        out.tree.height = out.files.height - out.tree.top - 40;
        out.contents.top = out.tree.top;
        out.contents.height = static_cast<int>(0.6 * out.tree.height);
        out.title2.top = out.contents.top + out.contents.height + 100;
        out.selected.top = out.contents.top + out.contents.height + in.title2_height + 100;
        out.selected.height = static_cast<int>(0.4 * out.tree.height) - 200;
        out.splitter_bar.height = out.tree.top + out.tree.height;
    }
    return out;
}

// In a window 10000 wide, 200 becomes 500 and 9800 becomes 9500.
int clamp_splitter_drag(int candidate, int window_width)
{
    if (candidate < 500)
        return 500;
    if (candidate > window_width - 500)
        return window_width - 500;
    return candidate;
}

}  // namespace sendix::app

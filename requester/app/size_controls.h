// The main window's layout arithmetic, in twips, apart from the widgets: the
// files panel left of the job data panel, the splitter between the tree and
// the two lists, and the minimum size that keeps the job data panel whole.
#pragma once

namespace sendix::app {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct LayoutInput {
    int inner_width = 0, inner_height = 0;  // client area
    int outer_width = 0, outer_height = 0;  // with the frame
    int non_client_height = 0;              // recorded on the first run
    int top_height = 0;                     // banner_
    int roll_height = 0;                    // roll_line_
    int job_width = 0, job_height = 0;      // job_panel_
    // Kept clear around job_panel_ on every side, so that its border never
    // meets the window's edge, the banner or the roll line.
    int job_margin = 0;
    int version_height = 0;                 // version_label_
    int drive_width = 0;                    // drive_panel_
    int files_left = 0, files_top = 0;      // files_panel_, in the client area
    int title0_top = 0, title0_height = 0;  // titles_(0), inside files_panel_
    int title2_height = 0;                  // titles_(2)
    bool scan_mode = false;
};

struct LayoutResult {
    bool resize_window = false;  // the window is grown back to its minimum
    int outer_width = 0, outer_height = 0;
    int splitter = 0;  // the corrected splitter position
    TwipsRect job;     // in the client area
    TwipsRect files;   // in the client area
    // The rest inside files_panel_.
    TwipsRect tree, splitter_bar, contents, selected, title0, title1, title2;
};

LayoutResult size_controls(const LayoutInput& in, int splitter);

// Where a dragged splitter may go: no closer than 500 twips to either edge.
int clamp_splitter_drag(int candidate, int window_width);

}  // namespace sendix::app

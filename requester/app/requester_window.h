// The requester's main window: the folder browser and the selected-files
// list on the left, the job data frame on the right, the printer title on
// top and the roll status line at the bottom.
#pragma once

#include "app/session.h"
#include "conversion/conversion.h"
#include "config/user_settings.h"
#include "jobs/job_state.h"
#include "jobs/submission.h"
#include "schemes/printer_status.h"
#include "selection/contents_list.h"
#include "selection/file_types.h"
#include "selection/selected_files.h"
#include "platform/temp_run.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace sendix::conversion {
class ProgressWindow;
class DestinationDialog;
}  // namespace sendix::conversion

namespace sendix::jobs {
class JobDataPanel;
class RecallDialog;
class PaperSizeDialog;
}  // namespace sendix::jobs

namespace sendix::schemes {
class ForceSizeScreen;
}  // namespace sendix::schemes

namespace sendix::selection {
class FolderCombo;
class FolderTree;
class SelectedFilesList;
}  // namespace sendix::selection

namespace sendix::startup {
struct AppContext;
}  // namespace sendix::startup

namespace sendix::app {

class RequesterWindow : public QMainWindow {
    Q_OBJECT
public:
    // Constructing the form is its load: the configuration is read, the
    // controls filled and the command file applied. When the configuration
    // is missing the message has been shown and session().end_program is set.
    explicit RequesterWindow(startup::AppContext& context);
    ~RequesterWindow() override;

    bool loaded() const { return loaded_; }
    const Session& session() const { return session_; }
    const selection::SelectedFiles& selected_files() const { return selected_; }
    const selection::ContentsList& contents() const { return contents_; }
    const schemes::PrinterStatus& printer() const { return printer_; }
    jobs::JobDataPanel* job_panel() const { return job_panel_; }
    int splitter_position() const { return splitter_; }  // twips
    // The working folder of conversion and viewing (working_folder resolved).
    const QString& working_folder() const { return temp_folder_; }

    // Operations of the window.
    void load_folder(QString& folder);
    void toggle_selection();
    void tag_all_files();
    void untag_all_files();
    void lay_out_controls(int& splitter);
    void update_controls();
    void deselect_all();
    void select_printer(int index);
    void show_roll_information();
    // Appends to the selected-files list as list files, saved and recalled
    // jobs do; update_controls is the caller's.
    void append_selected(const QString& path);

    // Event handlers, named after control and event.
    void activate();
    void unload();
    void folder_changed();
    void file_type_chosen(int index);
    void contents_key_pressed(int key_ascii);
    void contents_mouse_down(Qt::MouseButton button, bool shift, int row);
    void contents_mouse_up(Qt::MouseButton button, bool shift, int row, const QPoint& global);
    void toolbar_clicked(const QString& key);
    void refresh();
    void splitter_pressed();
    void splitter_moved(int x_offset_twips);
    void splitter_released();
    void title_clicked();
    void roll_timer_fired();
    void selected_double_clicked(int row);
    void files_dropped(const QStringList& paths);
    void move_up_one();
    void move_down_one();
    void move_to_top();
    void move_to_bottom();
    void reverse_order();
    void remove_file();
    void exit_request();
    // Conversion and viewing (requester_window_conversion.cpp); `item` is the
    // output type's index in the submenu.
    void convert_selected_to(int item);
    void convert_selected_here_to(int item);
    void convert_tagged_to(int item);
    void convert_tagged_here_to(int item);
    void view_selected_image();
    void view_tagged_images();
    conversion::Conversion& conversion() { return *conversion_; }
    // The Option menu's set-up screens (requester_window_options.cpp).
    void prompt_setup();
    void plot_file_setup();
    // The pen table chosen in the job data panel.
    void choose_pen_table(const QString& path);
    // The force-size screen, made at its first use and kept for the run; it
    // shows and collects job_state().force_size, which the job writer reads.
    schemes::ForceSizeScreen& force_size_screen();

    // Jobs: submission, scan mode's OK, saved and recent jobs
    // (requester_window_jobs.cpp).
    void submit_job();
    void finish_scan();
    // Loads a job file into the panel, the force-size values and the list;
    // false (the message shown, nothing changed) when it is not a job file.
    bool load_job_file(const QString& path);
    void save_current_job();
    void recall_saved_job();
    void recall_recent_job();
    const jobs::JobState& job_state() const { return jobs_; }
    jobs::JobState& job_state() { return jobs_; }
    // What the job writer reads from the window and the configuration. Not
    // const: the force-size values start from the Settings folder at their first use.
    jobs::JobWriteInput job_write_input();
    QString pen_file_in_use() const;
    jobs::RecallDialog* recall_form() const { return recall_form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape in scan mode is its Cancel.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void build_menus();
    void build_convert_menus();
    conversion::ConversionSetup conversion_setup() const;
    QString contents_selected_path() const;
    // The destination dialog: false on Cancel, else the folder (empty for
    // each file's own folder).
    bool ask_destination(QString& folder);
    void convert(const QStringList& files, int item, const QString& folder);
    void build_option_screens();
    void apply_scan_mode();
    void apply_config();
    void apply_command_file();
    void fill_pen_tables();
    void show_contents();
    void refresh_marks();
    void show_selected();
    void set_contents_title(const QString& text);
    QString tree_path() const;
    int contents_row() const;
    void place_banner();
    // Clear space around the job data frame: the style's layout margin.
    int job_margin() const;
    void first_show();
    void show_job_name(const QString& name);
    // A fresh job name for the current printer's request folder.
    void take_new_job_name();
    void build_job_menus();
    jobs::Submission job_submission();
    void show_recall(bool recent);

    startup::AppContext& context_;
    Session session_;
    config::UserSettings settings_;
    bool scan_mode_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool activated_ = false;
    bool unloaded_ = false;
    bool sizing_ = false;
    bool loading_list_ = false;
    bool dragging_ = false;
    bool shift_click_ = false;
    bool list_busy_ = false;  // the contents list is being filled
    int splitter_ = 2000;
    int drag_position_ = 0;
    int non_client_height_ = -1;
    QString temp_folder_;
    std::unique_ptr<platform::TempRun> temp_run_;  // cleans the temporary folder at start and exit
    QString recall_folder_;                        // RecallDir, or the user's folder in a shared one
    // LastDir as Sendix.ini gave it, before a command file moved it: what
    // scan mode, which shows no folder, writes back.
    QString last_dir_read_;
    bool has_last_dir_read_ = false;

    selection::SelectedFiles selected_;
    selection::ContentsList contents_;
    selection::FileTypeFilter file_types_;
    schemes::PrinterStatus printer_;

    // Banner, frames and status line.
    QWidget* banner_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* version_label_ = nullptr;
    QWidget* files_panel_ = nullptr;
    QWidget* drive_panel_ = nullptr;
    QLabel* roll_line_ = nullptr;
    QLabel* site_file_notice_ = nullptr;  // shown when the site file cannot be written
    jobs::JobDataPanel* job_panel_ = nullptr;

    // The browser.
    selection::FolderTree* folder_tree_ = nullptr;
    selection::FolderCombo* folder_combo_ = nullptr;
    QLabel* file_type_label_ = nullptr;
    QComboBox* file_type_box_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTreeWidget* contents_list_ = nullptr;
    selection::SelectedFilesList* selected_list_ = nullptr;
    QLabel* titles_[3] = {};
    QLabel* selected_label_ = nullptr;
    QLabel* selected_count_label_ = nullptr;
    QWidget* splitter_bar_ = nullptr;
    QWidget* splitter_ghost_ = nullptr;

    QTimer* roll_timer_ = nullptr;

    QMenu* file_menu_ = nullptr;
    QMenu* view_menu_ = nullptr;
    QMenu* option_menu_ = nullptr;
    QMenu* sort_menu_ = nullptr;
    QMenu* convert_selected_menu_ = nullptr;
    QMenu* convert_selected_here_menu_ = nullptr;
    QMenu* convert_tagged_menu_ = nullptr;
    QMenu* convert_tagged_here_menu_ = nullptr;
    QAction* submit_action_ = nullptr;
    QAction* exit_action_ = nullptr;
    QAction* refresh_action_ = nullptr;
    QAction* view_action_ = nullptr;
    QAction* view_all_action_ = nullptr;
    QAction* move_up_action_ = nullptr;
    QAction* move_down_action_ = nullptr;
    QAction* move_top_action_ = nullptr;
    QAction* move_bottom_action_ = nullptr;
    QAction* reverse_action_ = nullptr;
    QAction* remove_action_ = nullptr;
    QAction* convert_separator_ = nullptr;

    conversion::ProgressWindow* progress_window_ = nullptr;
    conversion::DestinationDialog* destination_dialog_ = nullptr;
    std::unique_ptr<conversion::Conversion> conversion_;
    std::vector<conversion::OutputType> output_types_;
    QAction* prompt_setup_action_ = nullptr;
    QAction* plot_file_setup_action_ = nullptr;
    schemes::ForceSizeScreen* force_size_screen_ = nullptr;

    // Jobs.
    jobs::JobState jobs_;
    QAction* save_job_action_ = nullptr;
    QAction* recall_saved_action_ = nullptr;
    QAction* recall_recent_action_ = nullptr;
    jobs::RecallDialog* recall_form_ = nullptr;
    jobs::PaperSizeDialog* paper_size_dialog_ = nullptr;
    // Events run during a submission's copies: a second Submit must wait.
    bool submitting_ = false;
};

}  // namespace sendix::app

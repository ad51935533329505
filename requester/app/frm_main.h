// The requester's main window: the folder browser and the selected-files
// list on the left, the job data frame on the right, the printer title on
// top and the roll status line at the bottom.
#pragma once

#include "app/session.h"
#include "conversion/conversion.h"
#include "config/user_settings.h"
#include "jobs/job_state.h"
#include "jobs/submission.h"
#include "schemes/printer_choice.h"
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

namespace sendix {

struct AppContext;
class FolderCombo;
class FolderTree;
class frmForceSize;
class JobDataPanel;
class RecallJb;
class SelectedFilesList;
class frmConvert;
class frmConvertParameters;
class frmSelectPaperSize;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Constructing the form is its load: the configuration is read, the
    // controls filled and the command file applied. When the configuration
    // is missing the message has been shown and session().end_program is set.
    explicit frmMain(AppContext &context);
    ~frmMain() override;

    bool loaded() const { return loaded_; }
    const Session &session() const { return session_; }
    const SelectedFiles &selected_files() const { return selected_; }
    const ContentsList &contents() const { return contents_; }
    const PrinterChoice &printers() const { return printers_; }
    JobDataPanel *job_panel() const { return pnlJobData; }
    int splitter_position() const { return splitter_; }   // twips
    // The working folder of conversion and viewing (TempDir resolved).
    const QString &TempDir() const { return temp_folder_; }

    // Operations of the window.
    void NewLoadList(QString &folder);
    void ToggleSelection();
    void TagAllFiles();
    void UntagAllFiles();
    void SizeControls(int &splitter);
    void UpdateControls();
    void DeselectAll();
    void select_printer(int index);
    void show_roll_information();
    // Appends to the selected-files list as list files, saved and recalled
    // jobs do; UpdateControls is the caller's.
    void append_selected(const QString &path);

    // Event handlers, named after control and event.
    void Form_Activate();
    void Form_Unload();
    void CcXploreTreeView1_Change();
    void cboFileType_Click(int index);
    void lvContentsOf_KeyPress(int key_ascii);
    void lvContentsOf_MouseDown(Qt::MouseButton button, bool shift, int row);
    void lvContentsOf_MouseUp(Qt::MouseButton button, bool shift, int row, const QPoint &global);
    void Toolbar1_ButtonClick(const QString &key);
    void mnuRefresh_Click();
    void imgSplitter_MouseDown();
    void imgSplitter_MouseMove(int x_offset_twips);
    void imgSplitter_MouseUp();
    void pnlAppTitle_Click();
    void Timer2_Timer();
    void lstSelectedFiles_DblClick(int row);
    void lstSelectedFiles_OLEDragDrop(const QStringList &paths);
    void mnuMoveUpOne_Click();
    void mnuMoveDownOne_Click();
    void mnuMoveToTop_Click();
    void mnuMoveToBottom_Click();
    void mnuReverseOrder_Click();
    void mnuRemoveFile_Click();
    void mnuExitRequest_Click();
    // Conversion and viewing (frm_main_conversion.cpp); `item` is the
    // output type's index in the submenu.
    void mnuConvertToType_Click(int item);
    void mnuConvertToTypePWD_Click(int item);
    void mnuConvertAllToType_Click(int item);
    void mnuConvertAllToTypePWD_Click(int item);
    void mnuViewImages_Click();
    void mnuViewAllImages_Click();
    Conversion &conversion() { return *conversion_; }
    // The Option menu's set-up screens (frm_main_options.cpp).
    void mnuPromptSetup_Click();
    void mnuPlotFileSetup_Click();
    // The pen table chosen in the job data panel.
    void choose_pen_table(const QString &path);
    // The force-size screen, made at its first use and kept for the run:
    // the job writer takes values() from it when the job is force sized.
    frmForceSize &force_size_screen();

    // Jobs: submission, scan mode's OK, saved and recent jobs
    // (frm_main_jobs.cpp).
    void SubmitJob();
    void FinishScan();
    // Loads a job file into the panel, the force-size values and the list;
    // false (the message shown, nothing changed) when it is not a job file.
    bool ReadJobFile(const QString &path);
    void mnuSaveCurrentJob_Click();
    void mnuRecallSavedJob_Click();
    void mnuRecallRecentJob_Click();
    const JobState &job_state() const { return jobs_; }
    JobState &job_state() { return jobs_; }
    // What the job writer reads from the window and the configuration.
    // Not const: a force-sized job makes the force-size screen if it is not there yet.
    JobWriteInput job_write_input();
    QString pen_file_in_use() const;
    RecallJb *recall_form() const { return RecallJb_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build_controls();
    void build_menus();
    void build_convert_menus();
    ConversionSetup conversion_setup() const;
    QString contents_selected_path() const;
    // The destination dialog: false on Cancel, else the folder (empty for
    // each file's own folder).
    bool ask_destination(QString &folder);
    void convert(const QStringList &files, int item, const QString &folder);
    void build_option_screens();
    void apply_scan_mode();
    void apply_config();
    void apply_command_file();
    void fill_pen_tables();
    void show_contents();
    void refresh_marks();
    void show_selected();
    void set_contents_title(const QString &text);
    QString tree_path() const;
    int contents_row() const;
    void place_banner();
    // Clear space around the job data frame: the style's layout margin.
    int job_margin() const;
    void first_show();
    void show_job_name(const QString &name);
    // A fresh job name for the current printer's request folder.
    void take_new_job_name();
    void build_job_menus();
    Submission job_submission();
    void show_recall(bool recent);

    AppContext &context_;
    Session session_;
    UserSettings settings_;
    bool scan_mode_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool activated_ = false;
    bool unloaded_ = false;
    bool sizing_ = false;
    bool loading_list_ = false;
    bool dragging_ = false;
    bool shift_click_ = false;
    bool list_busy_ = false;   // the contents list is being filled
    int splitter_ = 2000;
    int drag_position_ = 0;
    int non_client_height_ = -1;
    QString CurrentFolder;
    QString temp_folder_;
    std::unique_ptr<TempRun> temp_run_;  // cleans the temporary folder at start and exit
    QString recall_folder_;  // RecallDir, or the user's folder in a shared one
    // The printer title in full (the banner may show it cut) and the
    // request folder its tool tip names.
    QString app_title_;
    QString request_dir_tip_;
    // LastDir as Sendix.ini gave it, before a command file moved it: what
    // scan mode, which shows no folder, writes back.
    QString last_dir_read_;
    bool has_last_dir_read_ = false;

    SelectedFiles selected_;
    ContentsList contents_;
    std::vector<FileTypeEntry> file_types_;
    QStringList FilePatterns;
    QString active_pattern_;
    PrinterChoice printers_;

    // Banner, frames and status line.
    QWidget *pnlTop = nullptr;
    QLabel *pnlZOR = nullptr;
    QLabel *pnlAppTitle = nullptr;
    QLabel *lblVersionInfo = nullptr;
    QWidget *pnlFiles = nullptr;
    QWidget *pnlDriveData = nullptr;
    QLabel *pnlRollInfo = nullptr;
    JobDataPanel *pnlJobData = nullptr;

    // The browser.
    FolderTree *CcXploreTreeView1 = nullptr;
    FolderCombo *CcXploreCombo1 = nullptr;
    QLabel *lblFileType = nullptr;
    QComboBox *cboFileType = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QTreeWidget *lvContentsOf = nullptr;
    SelectedFilesList *lstSelectedFiles = nullptr;
    QLabel *txtTitle[3] = {};
    QLabel *lblSelected = nullptr;
    QLabel *lblSelectCount = nullptr;
    QWidget *imgSplitter = nullptr;
    QWidget *picSplitter = nullptr;

    QTimer *Timer2 = nullptr;

    QMenu *mnuFile = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuOption = nullptr;
    QMenu *mnuSort = nullptr;
    QMenu *mnuConvertToType = nullptr;
    QMenu *mnuConvertToTypePWD = nullptr;
    QMenu *mnuConvertAllTo = nullptr;
    QMenu *mnuConvertAllToPWD = nullptr;
    QAction *mnuSubmitJob = nullptr;
    QAction *mnuExitRequest = nullptr;
    QAction *mnuRefresh = nullptr;
    QAction *mnuViewImages = nullptr;
    QAction *mnuViewAllImages = nullptr;
    QAction *mnuMoveUpOne = nullptr;
    QAction *mnuMoveDownOne = nullptr;
    QAction *mnuMoveToTop = nullptr;
    QAction *mnuMoveToBottom = nullptr;
    QAction *mnuReverseOrder = nullptr;
    QAction *mnuRemoveFile = nullptr;
    QAction *convert_separator_ = nullptr;

    frmConvert *progress_window_ = nullptr;
    frmConvertParameters *destination_dialog_ = nullptr;
    std::unique_ptr<Conversion> conversion_;
    std::vector<OutputType> output_types_;
    QAction *mnuPromptSetup = nullptr;
    QAction *mnuPlotFileSetup = nullptr;
    frmForceSize *ForceSize = nullptr;

    // Jobs.
    JobState jobs_;
    QAction *mnuSaveCurrentJob = nullptr;
    QAction *mnuRecallSavedJob = nullptr;
    QAction *mnuRecallRecentJob = nullptr;
    RecallJb *RecallJb_ = nullptr;
    frmSelectPaperSize *frmSelectPaperSize_ = nullptr;
    // Events run during a submission's copies: a second Submit must wait.
    bool submitting_ = false;
};

} // namespace sendix

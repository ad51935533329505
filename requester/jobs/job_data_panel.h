// The job data frame of the main window: who asks for the job, for whom,
// when, how many copies, media, scale, pen table and the four switches,
// with the Submit and Exit buttons.
#pragma once

#include "config/sendix_config.h"
#include "jobs/job_data.h"
#include "prompts/pull_down_choice.h"

#include <QDateTime>
#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sendix::prompts {
struct Prompts;
}  // namespace sendix::prompts

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::jobs {

class JobDataPanel : public QFrame {
    Q_OBJECT
public:
    JobDataPanel(widgets::Dialogs& dialogs, QWidget* parent = nullptr);

    // Hooks the rest of the program fills in; an empty one does nothing.
    std::function<int()> selected_count;    // entries of lstSelectedFiles
    std::function<void()> submit_job;       // hand-over to submission
    std::function<void()> finish_scan;      // scan mode's OK after the checks
    std::function<void()> show_force_size;  // the force-size screen
    std::function<void(const QString&)> choose_pen_table;
    std::function<void()> exit_request;  // unload the main window
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    void set_scan_mode(bool scan);
    bool scan_mode() const { return scan_mode_; }

    // The captions from the configuration, and the run's prompt rules (the
    // flags, the master password and the pull-down lists), which the panel
    // works on from now on; `prompts` outlives the panel's use of it.
    void apply_prompts(const config::SendixConfig& config, prompts::Prompts& prompts);
    // Shows the lists or the text boxes as the pull-down flags say.
    void show_prompt_boxes();
    void set_media_types(const QStringList& types);
    QStringList media_types() const;
    // Pen files of the pen folder, showing `chosen` (a full path).
    void set_pen_tables(const QStringList& paths, const QString& chosen);
    QString chosen_pen_table() const;
    // The date and time boxes from the clock.
    void fill_date_and_time();

    // The job data into the boxes, and back. The lists (media, pen tables)
    // keep their entries: show chooses among them.
    void show(const JobData& job);
    JobData collect() const;

    // Where Tab enters the panel from the window's other controls.
    QWidget* first_field() const;
    // The date and time refresh (Timer1) runs from the window's load to its unload.
    void start_clock();
    void stop_clock();

    // The requester and distribution captions as shown (a configured
    // prompt replaces the string table's).
    QString requester_prompt() const;
    QString distribution_prompt() const;

    // Event handlers, named after control and event.
    void request_date_typed();
    void request_time_typed();
    void request_date_left();
    void request_time_left();
    void print_scale_chosen(int index);
    // The force-size screen was cancelled: the scale goes back to the entry
    // chosen before "Force Size" (100.0% when there was none).
    void force_size_cancelled();
    void print_scale_left();
    void pen_table_chosen(int index);
    void requester_chosen(int index);
    void distribution_chosen(int index);
    void submit_clicked();
    void exit_clicked();
    void clock_ticked();
    // Whether the scale box takes a typed character (Ctrl-C, Backspace,
    // Ctrl-V, "%", "." and digits).
    static bool scale_key_accepted(QChar typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The controls, under the object names outside checks find them by.
    QLabel* lblZorCode;
    QLabel* lblJobName;
    QLabel* lblRequester;
    QLineEdit* txtRequester;
    QComboBox* cboRequester;
    QLabel* lblPrompt;
    QLineEdit* txtDistribution;
    QComboBox* cboDistribution;
    QLabel* lblDescription;
    QLineEdit* txtDescription;
    QLabel* lblCopies;
    QLineEdit* txtNumCopies;
    QCheckBox* chkCollate;
    QLabel* lblMediaType;
    QComboBox* cboMediaType;
    QLabel* lblEnlargeReduce;
    QComboBox* cboPrintScale;
    QCheckBox* chkInvert;
    QCheckBox* chkMirror;
    QCheckBox* chkFoldSet;
    QLabel* lblPenTable;
    QComboBox* cboPenTable;
    QLabel* lblDate;
    QLineEdit* txtRequestDate;
    QLabel* lblTime;
    QLineEdit* txtRequestTime;
    QPushButton* cmdSubmitJob;
    QPushButton* cmdExit;
    QTimer* Timer1;

    // The forms the date and time boxes take, as their placeholder texts.
    void show_date_forms();

    widgets::Dialogs& dialogs_;
    bool scan_mode_ = false;
    prompts::Prompts* prompts_ = nullptr;
    // The requester and distribution: the text box's, or the pull-down
    // list's choice, kept in the choice, when the prompts make it a list.
    QString requester_text() const;
    QString distribution_text() const;
    void show_requester(const QString& text);
    void show_distribution(const QString& text);
    prompts::PullDownChoice requester_choice_;
    prompts::PullDownChoice distribution_choice_;
    bool requester_list_ = false;
    bool distribution_list_ = false;
    bool checking_ = false;          // a check's message box must not start another check
    int print_scale_previous_ = -1;  // the last entry chosen after "Force Size"
    // The user typed in the date or time box: the refresh leaves it alone.
    bool date_typed_ = false;
    bool time_typed_ = false;
};

}  // namespace sendix::jobs

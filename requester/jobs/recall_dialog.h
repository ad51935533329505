// The recall list: recent and saved jobs on two tabs, one row per job; OK or
// a double click loads the job of the active row.
#pragma once

#include "jobs/recall_list.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTabBar;
class QTableView;

namespace sendix::jobs {

class RecallDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecallDialog(QWidget* parent = nullptr);

    // The list to show: the recent jobs of `recall_folder` when `recent`,
    // else its saved ones; set before showing.
    void set_list(const QString& recall_folder, bool recent);
    // The recent jobs are shown (the first tab is active).
    bool recent() const { return recent_; }
    // Loads the job file (the reader, a fresh job name); set by the main window.
    std::function<void(const QString&)> load_job;

    // What activation does: the tab of the mode, and the grid filled. The
    // caller runs it before each showing.
    void refresh_rows();
    void job_list_tab_clicked(int tab);
    void show_rows();
    void ok_clicked();
    void cancel_clicked();
    void job_double_clicked(const QModelIndex& index);

    // The rows the grid shows.
    const RecallJobModel& model() const { return model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controls, under the object names outside checks find them by.
    QTabBar* tabJobList;
    QTableView* vaJobList;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    RecallJobModel model_;
    QString recall_folder_;
    bool recent_ = true;
    bool activating_ = false;
};

}  // namespace sendix::jobs

// The recall list's form; the rows come from recall_rows in recall_list.
#include "jobs/recall_dialog.h"

#include "jobs/submission_strings.h"
#include "platform/string_table.h"
#include "widgets/centre_window.h"
#include "widgets/named_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace sendix::jobs {

// Shows the jobs of a recall folder in a grid under two tabs and hands the chosen job's path to
// the load_job callback. The caller sets folder and mode with set_list(), then runs
// refresh_rows(), which brings the tab in line with the mode and fills the grid. After that a
// change of tab switches the mode and refills the rows. OK and a double click end in the same
// handler.
RecallDialog::RecallDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecallJb"));
    setWindowTitle(platform::load_string(str::RecallCaption));
    tabJobList = new QTabBar(this);
    tabJobList->setObjectName(QStringLiteral("tabJobList"));
    tabJobList->addTab(platform::load_string(str::RecentTab));
    tabJobList->addTab(platform::load_string(str::SavedTab));
    vaJobList = new QTableView(this);
    vaJobList->setObjectName(QStringLiteral("vaJobList"));
    vaJobList->setModel(&model_);
    vaJobList->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaJobList->setSelectionMode(QAbstractItemView::SingleSelection);
    vaJobList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The path is what loading needs, not something to read.
    vaJobList->setColumnHidden(RecallJobModel::path_column, true);
    QHBoxLayout* buttons = widgets::ok_cancel_row(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabJobList);
    layout->addWidget(vaJobList);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(tabJobList, &QTabBar::currentChanged, this, &RecallDialog::job_list_tab_clicked);
    connect(vaJobList, &QTableView::doubleClicked, this, &RecallDialog::job_double_clicked);
    connect(cmdOK, &QPushButton::clicked, this, &RecallDialog::ok_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &RecallDialog::cancel_clicked);
}

void RecallDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    widgets::centre_on_screen(*this, QApplication::primaryScreen());
}

void RecallDialog::set_list(const QString& recall_folder, bool recent)
{
    recall_folder_ = recall_folder;
    recent_ = recent;
}

void RecallDialog::refresh_rows()
{
    // setCurrentIndex() emits currentChanged, which runs job_list_tab_clicked() at once. While
    // this flag is up the handler only sets the mode, so the folder is not read twice.
    activating_ = true;
    const int tab = recent_ ? 0 : 1;
    const bool changes = tabJobList->currentIndex() != tab;
    tabJobList->setCurrentIndex(tab);
    activating_ = false;
    // No signal comes when the tab was already right, so the handler is called directly. Either
    // branch fills the grid once.
    if (!changes)
        job_list_tab_clicked(tab);
    else
        show_rows();
}

void RecallDialog::job_list_tab_clicked(int tab)
{
    recent_ = tab == 0;
    if (!activating_)
        show_rows();
}

void RecallDialog::show_rows()
{
    model_.set_rows(recall_rows(recall_folder_, recent_));
    const QFontMetrics metrics(vaJobList->font());
    int widest = metrics.horizontalAdvance(model_.headerData(0, Qt::Horizontal).toString());
    for (const RecallRow& row : model_.rows())
        widest = std::max(widest, metrics.horizontalAdvance(row.job_name));
    // A tenth more than the widest text plus 8 pixels, in whole numbers: 100 gives 110 + 8 = 118.
    vaJobList->setColumnWidth(0, widest * 11 / 10 + 8);
    // Makes the first row current, so OK can load it without a click in the grid.
    vaJobList->selectRow(0);
}

void RecallDialog::ok_clicked()
{
    // With no current row, -1 makes path_of() return an empty path, as do the blank rows after the
    // last job. Both cases beep and leave the dialog open.
    const QString path = model_.path_of(vaJobList->currentIndex().isValid() ? vaJobList->currentIndex().row() : -1);
    if (path.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Calling an empty std::function would throw, hence the test.
    if (load_job)
        load_job(path);
    accept();
}

void RecallDialog::cancel_clicked()
{
    reject();
}

void RecallDialog::job_double_clicked(const QModelIndex& index)
{
    // ok_clicked() takes its row from the current index, so that has to be set first.
    vaJobList->setCurrentIndex(index);
    ok_clicked();
}

}  // namespace sendix::jobs

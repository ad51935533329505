// The job data frame: its controls, their input rules and checks, and the job data they show.
#include "jobs/job_data_panel.h"

#include "text/date_time_text.h"
#include "jobs/job_checks.h"
#include "jobs/job_strings.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace sendix::jobs {

namespace {

// Builds the job data frame and moves a job between its controls and a JobData: show puts one in,
// collect reads it back. Signals and the event filter lead to small handlers that correct the
// boxes, mark date and time as typed, or call hooks such as submit_job. Requester and distribution
// each have a text box and a list in the same place; requester_list_ and distribution_list_ say
// which one holds the text. apply_prompts must run before lists and required entries take effect.
// Until the user types in them, date and time follow Timer1 while it runs.
const char* const scale_entries[] = {"400.0%", "200.0%", "150.0%", "100.0%", "66.7%", "50.0%", "25.0%"};

QLabel* caption(int id, QWidget* buddy, const char* name, QWidget* parent)
{
    auto* label = new QLabel(platform::load_string(id), parent);
    label->setObjectName(QString::fromLatin1(name));
    // The ZorCode caption has no box of its own and passes null.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit* text_box(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* drop_down(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QCheckBox* check_box(int id, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(platform::load_string(id), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

JobDataPanel::JobDataPanel(widgets::Dialogs& dialogs, QWidget* parent)
    : QFrame(parent), dialogs_(dialogs), requester_choice_(dialogs, QStringLiteral("frmDeleteEntry")),
      distribution_choice_(dialogs, QStringLiteral("frmDeleteDistributionEntry"))
{
    setObjectName(QStringLiteral("pnlJobData"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    txtRequester = text_box("txtRequester", this);
    cboRequester = drop_down("cboRequester", this);
    txtDistribution = text_box("txtDistribution", this);
    cboDistribution = drop_down("cboDistribution", this);
    // Each choice works on its combo box, so it gets the box here, before apply_prompts attaches
    // and fills it.
    requester_choice_.set_list(cboRequester);
    distribution_choice_.set_list(cboDistribution);
    txtDescription = text_box("txtDescription", this);
    txtNumCopies = text_box("txtNumCopies", this);
    txtNumCopies->setMaxLength(4);
    txtNumCopies->setAlignment(Qt::AlignCenter);
    txtNumCopies->setMaximumWidth(64);
    chkCollate = check_box(str::CollateCaption, "chkCollate", this);
    cboMediaType = drop_down("cboMediaType", this);
    cboPrintScale = drop_down("cboPrintScale", this);
    cboPrintScale->setEditable(true);
    // Enter on a typed scale must not add an entry: other code relies on "Force Size" being index
    // 0 and "100.0%" being index 4.
    cboPrintScale->setInsertPolicy(QComboBox::NoInsert);
    chkInvert = check_box(str::InvertCaption, "chkInvert", this);
    chkMirror = check_box(str::MirrorCaption, "chkMirror", this);
    chkFoldSet = check_box(str::FoldSetCaption, "chkFoldSet", this);
    cboPenTable = drop_down("cboPenTable", this);
    txtRequestDate = text_box("txtRequestDate", this);
    txtRequestDate->setMaxLength(40);
    txtRequestTime = text_box("txtRequestTime", this);
    cmdSubmitJob = new QPushButton(platform::load_string(str::SubmitJobCaption), this);
    cmdSubmitJob->setObjectName(QStringLiteral("cmdSubmitJob"));
    cmdSubmitJob->setDefault(true);
    cmdExit = new QPushButton(platform::load_string(str::ExitCaption), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    // Captions come after the boxes, because a buddy must exist when its caption is made.
    lblZorCode = caption(platform::str::ZorCode, nullptr, "lblZorCode", this);
    lblJobName = new QLabel(this);
    lblJobName->setObjectName(QStringLiteral("lblJobName"));
    QFont job_font = lblJobName->font();
    job_font.setBold(true);
    job_font.setPointSizeF(job_font.pointSizeF() * 1.25);
    lblJobName->setFont(job_font);
    lblJobName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblRequester = caption(platform::str::RequesterLabel, txtRequester, "lblRequester", this);
    lblPrompt = caption(platform::str::DistributionLabel, txtDistribution, "lblPrompt", this);
    lblDescription = caption(str::DescriptionLabel, txtDescription, "lblDescription", this);
    lblCopies = caption(str::CopiesLabel, txtNumCopies, "lblCopies", this);
    lblMediaType = caption(str::MediaTypeLabel, cboMediaType, "lblMediaType", this);
    lblEnlargeReduce = caption(str::EnlargeReduceLabel, cboPrintScale, "lblEnlargeReduce", this);
    lblPenTable = caption(platform::str::PenTableLabel, cboPenTable, "lblPenTable", this);
    lblDate = caption(str::DateLabel, txtRequestDate, "lblDate", this);
    lblTime = caption(str::TimeLabel, txtRequestTime, "lblTime", this);

    // Must be added first: index 0 means Force Size in show, collect, print_scale_chosen and
    // print_scale_left.
    cboPrintScale->addItem(platform::load_string(str::ForceSize));
    for (const char* entry : scale_entries)
        cboPrintScale->addItem(QString::fromLatin1(entry));
    // Index 4 is "100.0%": Force Size is 0, and 400, 200 and 150 percent take 1 to 3.
    // force_size_cancelled uses the same index.
    cboPrintScale->setCurrentIndex(4);
    cboRequester->hide();
    cboDistribution->hide();

    // Two columns of captions and boxes; the switches and buttons below.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    int row = 0;
    grid->addWidget(lblZorCode, row, 0);
    grid->addWidget(lblJobName, row++, 1);
    grid->addWidget(lblRequester, row, 0);
    // The text box and the list share this cell; row moves on after the second, and
    // show_prompt_boxes keeps one of them visible.
    grid->addWidget(txtRequester, row, 1);
    grid->addWidget(cboRequester, row++, 1);
    grid->addWidget(lblPrompt, row, 0);
    grid->addWidget(txtDistribution, row, 1);
    grid->addWidget(cboDistribution, row++, 1);
    grid->addWidget(lblDescription, row, 0);
    grid->addWidget(txtDescription, row++, 1);
    auto* copies = new QHBoxLayout;
    copies->addWidget(txtNumCopies);
    copies->addSpacing(12);
    copies->addWidget(chkCollate);
    copies->addStretch();
    grid->addWidget(lblCopies, row, 0);
    grid->addLayout(copies, row++, 1);
    grid->addWidget(lblMediaType, row, 0);
    grid->addWidget(cboMediaType, row++, 1);
    grid->addWidget(lblEnlargeReduce, row, 0);
    grid->addWidget(cboPrintScale, row++, 1);
    grid->addWidget(lblPenTable, row, 0);
    grid->addWidget(cboPenTable, row++, 1);
    grid->addWidget(lblDate, row, 0);
    grid->addWidget(txtRequestDate, row++, 1);
    grid->addWidget(lblTime, row, 0);
    grid->addWidget(txtRequestTime, row++, 1);
    grid->setColumnStretch(1, 1);

    auto* switches = new QHBoxLayout;
    switches->addWidget(chkInvert);
    switches->addWidget(chkMirror);
    switches->addWidget(chkFoldSet);
    switches->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSubmitJob);
    buttons->addWidget(cmdExit);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 14);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(switches);
    outer->addStretch();
    outer->addLayout(buttons);

    // Tab goes down the rows as they are laid out; the switches, made
    // before the pen, date and time rows, come after them.
    for (auto [before, after] : {std::pair<QWidget*, QWidget*>{cboPrintScale, cboPenTable},
                                 {cboPenTable, txtRequestDate},
                                 {txtRequestDate, txtRequestTime},
                                 {txtRequestTime, chkInvert},
                                 {chkInvert, chkMirror},
                                 {chkMirror, chkFoldSet},
                                 {chkFoldSet, cmdSubmitJob},
                                 {cmdSubmitJob, cmdExit}})
        setTabOrder(before, after);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten seconds between ticks. The timer stands still until start_clock.
    Timer1->setInterval(10000);

    for (QLineEdit* box : {txtRequester, txtDistribution, txtDescription, txtNumCopies, txtRequestDate, txtRequestTime})
        box->installEventFilter(this);
    cboPrintScale->installEventFilter(this);
    // An editable combo box has a line edit inside, so both are watched for keys and focus.
    cboPrintScale->lineEdit()->installEventFilter(this);

    // activated comes from the user's choices and not from setCurrentIndex, so showing a job or
    // cancelling force size does not open the force-size screen.
    connect(cboPrintScale, &QComboBox::activated, this, &JobDataPanel::print_scale_chosen);
    connect(cboPenTable, &QComboBox::activated, this, &JobDataPanel::pen_table_chosen);
    connect(cboRequester, &QComboBox::activated, this, &JobDataPanel::requester_chosen);
    connect(cboDistribution, &QComboBox::activated, this, &JobDataPanel::distribution_chosen);
    connect(cmdSubmitJob, &QPushButton::clicked, this, &JobDataPanel::submit_clicked);
    connect(cmdExit, &QPushButton::clicked, this, &JobDataPanel::exit_clicked);
    connect(Timer1, &QTimer::timeout, this, &JobDataPanel::clock_ticked);
    // A date or time pasted with the mouse or the box's own menu comes without
    // a key press, and is the user's as much as a typed one.
    connect(txtRequestDate, &QLineEdit::textEdited, this, &JobDataPanel::request_date_typed);
    // setText sends no textEdited, so the clock's own writing does not count as typing.
    connect(txtRequestTime, &QLineEdit::textEdited, this, &JobDataPanel::request_time_typed);

    txtNumCopies->setText(QStringLiteral("1"));
    show_date_forms();
}

void JobDataPanel::show_date_forms()
{
    txtRequestDate->setPlaceholderText(text::date_forms(txtRequestDate->locale()));
    txtRequestTime->setPlaceholderText(text::time_forms(txtRequestTime->locale()));
}

void JobDataPanel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The boxes take the locale's forms; a new locale shows new ones.
    if (event->type() == QEvent::LocaleChange)
        show_date_forms();
}

void JobDataPanel::set_scan_mode(bool scan)
{
    // submit_clicked reads this later to finish the scan instead of submitting.
    scan_mode_ = scan;
    cmdSubmitJob->setText(platform::load_string(scan ? platform::str::Ok : str::SubmitJobCaption));
    cmdExit->setText(platform::load_string(scan ? platform::str::Cancel : str::ExitCaption));
    for (QWidget* w :
         {static_cast<QWidget*>(lblPenTable), static_cast<QWidget*>(cboPenTable), static_cast<QWidget*>(lblDate),
          static_cast<QWidget*>(lblTime), static_cast<QWidget*>(txtRequestDate), static_cast<QWidget*>(txtRequestTime)})
        w->setVisible(!scan);
    // Without the pen, date and time rows the frame is shorter.
    if (scan) {
        QLayout* outer = layout();
        // A layout keeps its size hint once worked out. The nested ones are told to forget theirs
        // first, or the height below could still count the hidden rows; a stretch has no layout
        // and is passed over.
        for (int i = 0; i < outer->count(); ++i) {
            if (QLayout* inner = outer->itemAt(i)->layout())
                inner->invalidate();
        }
        outer->invalidate();
        setFixedHeight(outer->sizeHint().height());
    }
}

void JobDataPanel::apply_prompts(const config::SendixConfig& config, prompts::Prompts& prompts)
{
    // An empty configuration text leaves the standard caption.
    if (!config.RequesterPrompt.isEmpty())
        lblRequester->setText(config.RequesterPrompt);
    if (!config.Prompt.isEmpty())
        lblPrompt->setText(config.Prompt);
    // Kept as a pointer and read on later clicks and focus changes, so the prompts must live as
    // long as the panel uses them.
    prompts_ = &prompts;
    requester_choice_.attach(prompts.requesters, prompts.master);
    distribution_choice_.attach(prompts.distributions, prompts.master);
    // Filled after attaching, and before show_prompt_boxes shows a text in them.
    requester_choice_.fill();
    distribution_choice_.fill();
    show_prompt_boxes();
}

void JobDataPanel::show_prompt_boxes()
{
    // The texts move to the control that shows them from now on.
    const QString requester = requester_text();
    const QString distribution = distribution_text();
    const bool requester_list = prompts_ && prompts_->flags.RequesterPullDown;
    const bool distribution_list = prompts_ && prompts_->flags.DistributionPullDown;
    // From here on requester_text and show_requester use the new control. Had this come before the
    // two reads above, a typed requester would not be carried over on the change to the list.
    requester_list_ = requester_list;
    distribution_list_ = distribution_list;
    show_requester(requester);
    show_distribution(distribution);
    txtRequester->setVisible(!requester_list);
    cboRequester->setVisible(requester_list);
    // The buddy follows the visible control, so that a shortcut in the caption reaches it.
    lblRequester->setBuddy(requester_list ? static_cast<QWidget*>(cboRequester) : txtRequester);
    txtDistribution->setVisible(!distribution_list);
    cboDistribution->setVisible(distribution_list);
    lblPrompt->setBuddy(distribution_list ? static_cast<QWidget*>(cboDistribution) : txtDistribution);
}

QString JobDataPanel::requester_text() const
{
    // Goes by the control now in use, not by the prompts' flag: a changed flag counts once
    // show_prompt_boxes has run.
    return requester_list_ ? requester_choice_.chosen() : txtRequester->text();
}

QString JobDataPanel::distribution_text() const
{
    return distribution_list_ ? distribution_choice_.chosen() : txtDistribution->text();
}

void JobDataPanel::show_requester(const QString& text)
{
    if (requester_list_)
        requester_choice_.show(text);
    else
        txtRequester->setText(text);
}

void JobDataPanel::show_distribution(const QString& text)
{
    if (distribution_list_)
        distribution_choice_.show(text);
    else
        txtDistribution->setText(text);
}

void JobDataPanel::set_media_types(const QStringList& types)
{
    cboMediaType->clear();
    cboMediaType->addItems(types);
    // With an empty list nothing is selected, and collect gives an empty media type.
    if (!types.isEmpty())
        cboMediaType->setCurrentIndex(0);
}

QStringList JobDataPanel::media_types() const
{
    QStringList types;
    for (int i = 0; i < cboMediaType->count(); ++i)
        types << cboMediaType->itemText(i);
    return types;
}

void JobDataPanel::set_pen_tables(const QStringList& paths, const QString& chosen)
{
    cboPenTable->clear();
    // The base name is shown and the full path kept as data, so files of the same name in two
    // folders stay apart.
    for (const QString& path : paths)
        cboPenTable->addItem(QFileInfo(path).completeBaseName(), path);
    // Stays -1 when no entry has the chosen path, which leaves the box without a selection.
    int index = -1;
    for (int i = 0; i < cboPenTable->count(); ++i) {
        if (cboPenTable->itemData(i).toString().compare(chosen, Qt::CaseInsensitive) == 0)
            index = i;
    }
    cboPenTable->setCurrentIndex(index);
}

QString JobDataPanel::chosen_pen_table() const
{
    // With no selection the data is an invalid QVariant, whose text is empty: no pen table.
    return cboPenTable->currentData().toString();
}

void JobDataPanel::fill_date_and_time()
{
    // Read once, so that date and time belong to the same moment even around midnight. Typed texts
    // are overwritten here; the flags that guard them are looked at in clock_ticked.
    const QDateTime now = clock();
    txtRequestDate->setText(text::short_date_text(now.date()));
    txtRequestTime->setText(text::medium_time_text(now.time()));
}

void JobDataPanel::show(const JobData& job)
{
    lblJobName->setText(job.job_name);
    show_requester(job.requester);
    show_distribution(job.distribution);
    txtDescription->setText(job.description);
    txtNumCopies->setText(job.copies);
    chkCollate->setChecked(job.collate);
    const int media = cboMediaType->findText(job.media_type);
    // A media type missing from the list leaves the present choice.
    if (media >= 0)
        cboMediaType->setCurrentIndex(media);
    if (job.force_size) {
        cboPrintScale->setCurrentIndex(0);
    } else {
        const int entry = cboPrintScale->findText(job.scale);
        // findText gives -1 for a scale not in the list, such as "75.0%", which then goes in as
        // typed text.
        if (entry > 0)
            cboPrintScale->setCurrentIndex(entry);
        else
            cboPrintScale->setEditText(job.scale);
    }
    chkInvert->setChecked(job.invert);
    chkMirror->setChecked(job.mirror);
    chkFoldSet->setChecked(job.fold_set);
    // The same search as in set_pen_tables: a path that is not listed clears the choice, so the
    // list must be filled before a job is shown.
    int pen = -1;
    for (int i = 0; i < cboPenTable->count(); ++i) {
        if (cboPenTable->itemData(i).toString().compare(job.pen_table, Qt::CaseInsensitive) == 0)
            pen = i;
    }
    cboPenTable->setCurrentIndex(pen);
    txtRequestDate->setText(job.request_date);
    txtRequestTime->setText(job.request_time);
    // The flags come with the job, so a typed date is kept at the next tick and an untyped one is
    // replaced by the current date.
    date_typed_ = job.date_typed;
    time_typed_ = job.time_typed;
}

JobData JobDataPanel::collect() const
{
    JobData job;
    job.job_name = lblJobName->text();
    job.requester = requester_text();
    job.distribution = distribution_text();
    job.description = txtDescription->text();
    // Passed on as typed, without a check; it need not be a number.
    job.copies = txtNumCopies->text();
    job.collate = chkCollate->isChecked();
    job.media_type = cboMediaType->currentText();
    // Holds the Force Size caption when that is chosen, which is what the test for force_size
    // compares.
    job.scale = cboPrintScale->currentText();
    // The box's text decides, not its list index: a typed text leaves the
    // index where the last choice put it.
    job.force_size = job.scale == cboPrintScale->itemText(0);
    job.invert = chkInvert->isChecked();
    job.mirror = chkMirror->isChecked();
    job.fold_set = chkFoldSet->isChecked();
    job.pen_table = chosen_pen_table();
    job.request_date = txtRequestDate->text();
    job.request_time = txtRequestTime->text();
    job.date_typed = date_typed_;
    job.time_typed = time_typed_;
    return job;
}

QWidget* JobDataPanel::first_field() const
{
    return txtRequester;
}

void JobDataPanel::start_clock()
{
    Timer1->start();
}

void JobDataPanel::stop_clock()
{
    Timer1->stop();
}

QString JobDataPanel::requester_prompt() const
{
    return lblRequester->text();
}

QString JobDataPanel::distribution_prompt() const
{
    return lblPrompt->text();
}

bool JobDataPanel::scale_key_accepted(QChar typed)
{
    // Beside digits, "%" and ".", the control codes 3, 8 and 22 pass; a minus sign or a comma does
    // not.
    const char16_t c = typed.unicode();
    return c == 3 || c == 8 || c == 22 || c == u'%' || c == u'.' || (c >= u'0' && c <= u'9');
}

bool JobDataPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // box is also set for the line edit inside the scale box, so this flag keeps it out of the
    // select-all below.
    const bool scale = watched == cboPrintScale || watched == cboPrintScale->lineEdit();
    switch (event->type()) {
    case QEvent::FocusIn:
        // Deferred, because the mouse click that gave the focus would place
        // the cursor after the selection was made.
        if (box && !scale && !(box == txtRequester && prompts_ && prompts_->flags.RequesterPullDown))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window, opening a menu or closing the window
        // is not leaving the box.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !window()->isVisible())
            break;
        // The three boxes with a check get it here; leaving one of the others changes nothing.
        if (watched == txtRequestDate)
            request_date_left();
        else if (watched == txtRequestTime)
            request_time_left();
        else if (watched == cboPrintScale)
            print_scale_left();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift-Tab (with the Shift that comes first) reach the box
        // here on their way to the next control; leaving the box is not
        // typing in it.
        const int k = key->key();
        const bool leaves = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Shift;
        // Marked at the key press, before the box takes the key. Arrow keys count as well, and
        // from then on the clock leaves the box alone.
        if (watched == txtRequestDate) {
            if (!leaves)
                request_date_typed();
        } else if (watched == txtRequestTime) {
            if (!leaves)
                request_time_typed();
        } else if (scale && !key->text().isEmpty() && key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
                   key->key() != Qt::Key_Backtab && !scale_key_accepted(key->text().front()))
            return true;
        break;
    }
    default:
        break;
    }
    // Passing the event on lets the box do its own work; a refused scale key has returned true
    // above and goes no further.
    return QFrame::eventFilter(watched, event);
}

void JobDataPanel::request_date_typed()
{
    date_typed_ = true;
}

void JobDataPanel::request_time_typed()
{
    time_typed_ = true;
}

void JobDataPanel::request_date_left()
{
    if (checking_)
        return;
    if (const auto date = checked_date(txtRequestDate->text(), txtRequestDate->locale())) {
        txtRequestDate->setText(*date);
        return;
    }
    // Held until the focus is back, and shared by both checks. When the user goes from a bad date
    // to the time box, setFocus below takes the focus from the time box; without the flag that
    // would start the time check and could bring a second message.
    checking_ = true;
    dialogs_.show_message(platform::load_string(str::InvalidDateText), platform::load_string(str::InvalidDateTitle),
                          widgets::Icon::None);
    txtRequestDate->setFocus(Qt::OtherFocusReason);
    checking_ = false;
}

void JobDataPanel::request_time_left()
{
    // Also set by the date check while it takes the focus from this box.
    if (checking_)
        return;
    // Read together with the date text: the time is accepted as part of one moment, so the date
    // box matters here too.
    if (const auto time = checked_time(txtRequestDate->text(), txtRequestTime->text(), txtRequestTime->locale())) {
        txtRequestTime->setText(*time);
        return;
    }
    checking_ = true;
    dialogs_.show_message(platform::load_string(str::InvalidTimeText), platform::load_string(str::InvalidTimeTitle),
                          widgets::Icon::None);
    txtRequestTime->setFocus(Qt::OtherFocusReason);
    checking_ = false;
}

void JobDataPanel::print_scale_chosen(int index)
{
    // Only a choice of the user comes here (a job shown puts "Force Size"
    // in without one): it opens the screen with the values that apply.
    if (index == 0) {
        // print_scale_previous_ stays as it was, so that force_size_cancelled can go back to it.
        if (show_force_size)
            show_force_size();
        return;
    }
    if (index > 0)
        print_scale_previous_ = index;
}

void JobDataPanel::force_size_cancelled()
{
    constexpr int hundred_percent = 4;
    // Falls back to "100.0%" if no percentage has been chosen from the list yet.
    cboPrintScale->setCurrentIndex(print_scale_previous_ > 0 ? print_scale_previous_ : hundred_percent);
}

void JobDataPanel::print_scale_left()
{
    // "Force Size" chosen stands as it is: the force-size values apply.
    if (cboPrintScale->currentText() == cboPrintScale->itemText(0))
        return;
    // A typed "3" becomes "5.0%" and "66.67" becomes "66.7%". Text pasted from a menu is settled
    // here as well, because the key filter does not see it.
    cboPrintScale->setEditText(checked_scale(cboPrintScale->currentText()));
}

void JobDataPanel::pen_table_chosen(int index)
{
    // An unset hook is passed over; otherwise it gets the full path, not the shown name.
    if (index >= 0 && choose_pen_table)
        choose_pen_table(cboPenTable->itemData(index).toString());
}

void JobDataPanel::requester_chosen(int index)
{
    requester_choice_.click(index);
}

void JobDataPanel::distribution_chosen(int index)
{
    distribution_choice_.click(index);
}

void JobDataPanel::submit_clicked()
{
    SubmitState state;
    // Before apply_prompts there are no prompts, and nothing is required.
    state.requester_required = prompts_ && prompts_->flags.RequesterRequired;
    state.distribution_required = prompts_ && prompts_->flags.DistributionRequired;
    state.scan_mode = scan_mode_;
    state.requester = requester_text();
    state.distribution = distribution_text();
    // Without the hook the count is 0, and outside scan mode Submit then ends in the message that
    // no files are selected.
    state.selected_count = selected_count ? selected_count() : 0;
    const QString attention = platform::load_string(str::Attention);
    switch (submit_check(state)) {
    case SubmitOutcome::RequesterMissing:
        // The caption is the configured prompt when there is one, so the message names the field
        // as the user sees it.
        dialogs_.show_message(lblRequester->text() + u' ' + platform::load_string(str::MustBeEntered), attention,
                              widgets::Icon::None);
        break;
    case SubmitOutcome::DistributionMissing:
        dialogs_.show_message(lblPrompt->text() + u' ' + platform::load_string(str::MustBeEntered), attention,
                              widgets::Icon::None);
        break;
    case SubmitOutcome::FinishScan:
        if (finish_scan)
            finish_scan();
        break;
    case SubmitOutcome::NoFiles:
        dialogs_.show_message(platform::load_string(str::NoFilesSelected), attention, widgets::Icon::None);
        break;
    case SubmitOutcome::Submit:
        if (submit_job)
            submit_job();
        break;
    }
}

void JobDataPanel::exit_clicked()
{
    if (exit_request)
        exit_request();
}

void JobDataPanel::clock_ticked()
{
    const QDateTime now = clock();
    // Each box has its own flag: with a typed date and an untyped time, the time goes on following
    // the clock.
    if (!time_typed_)
        txtRequestTime->setText(text::medium_time_text(now.time()));
    if (!date_typed_)
        txtRequestDate->setText(text::short_date_text(now.date()));
}

}  // namespace sendix::jobs

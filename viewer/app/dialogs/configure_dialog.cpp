// The Configure dialog's controls and its exchange with the options.
#include "viewer/app/dialogs/configure_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "viewer/app/dialogs/dialogs.h"

namespace corvina::dialogs {

namespace {

// Builds a modal form from a set of viewer options and reads the edited values back out of its
// controls. The constructor makes the check boxes and radio groups first, sets them from the
// options it is given, and only then arranges them in layouts. values() reads the same controls
// again, and run_configure writes the result to the shared options if the dialog was accepted.
// Controls are named "ctl" plus a number, so control() can find them by that number.
QString control_name(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

// The position in this list is the number stored in the options: 0 is "Zoom in" and 3 is "Do
// nothing". Reordering the texts would change what stored settings mean.
const QStringList action_texts = {QStringLiteral("Zoom in"), QStringLiteral("Zoom out"),
                                  QStringLiteral("Zoom variable"), QStringLiteral("Do nothing")};

// The id returned is the button's index within its group, as given by radios(), and so the option
// value itself.
int checked_of(const QButtonGroup* group)
{
    return group->checkedId();  // -1 when none
}

}  // namespace

QCheckBox* CConfigureDlg::check(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(control_name(id));
    return box;
}

// Each button's id in the group is its index, so a stored 2 in an action group checks "Zoom
// variable" and values() reads 2 back. Only the first count entries of ids are used: pan_mode_
// passes {1005, 1006, 0, 0} with count 2, and the zeros are never read.
QButtonGroup* CConfigureDlg::radios(const std::array<int, 4>& ids, int count, const QStringList& texts, int checked)
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(texts[i], this);
        button->setObjectName(control_name(ids[static_cast<std::size_t>(i)]));
        group->addButton(button, i);
        button->setChecked(i == checked);
    }
    // Exclusive only after setting, so that a stored value outside the
    // group's range leaves every button clear.
    group->setExclusive(true);
    return group;
}

CConfigureDlg::CConfigureDlg(const settings::Viewer_Options& o, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CConfigureDlg"));
    setWindowTitle(QStringLiteral("Configure"));

    pan_mode_ =
        radios({1005, 1006, 0, 0}, 2,
               {QStringLiteral("Move image over window"), QStringLiteral("Move window over image")}, o.pan_mode);
    pan_with_buttons_up_ = check(1011, QStringLiteral("Pan with mouse buttons up"));
    maximize_launch_ = check(1012, QStringLiteral("Maximize Corvina at launch"));
    maximize_images_ = check(1022, QStringLiteral("Maximize images on open"));
    start_bird_ = check(1023, QStringLiteral("Start bird automatically on open"));
    left_pan_ = check(1010, QStringLiteral("Pan when pressed"));
    right_pan_ = check(1032, QStringLiteral("Pan when pressed"));
    left_click_ = radios({1013, 1014, 1015, 1017}, 4, action_texts, o.left_click_action);
    left_double_ = radios({1016, 1018, 1019, 1020}, 4, action_texts, o.left_double_click_action);
    right_click_ = radios({1033, 1034, 1035, 1036}, 4, action_texts, o.right_click_action);
    right_double_ = radios({1037, 1038, 1039, 1040}, 4, action_texts, o.right_double_click_action);

    pan_with_buttons_up_->setChecked(o.pan_with_buttons_up != 0);
    left_pan_->setChecked(o.left_pan_when_pressed != 0);
    right_pan_->setChecked(o.right_pan_when_pressed != 0);
    start_bird_->setChecked(o.start_bird_on_open != 0);
    maximize_images_->setChecked(o.maximize_images_on_open != 0);
    maximize_launch_->setChecked(o.maximize_at_launch != 0);

    // Expects both groups to hold buttons with ids 0 to 3, which the four-entry action groups do.
    auto mouse_group = [this](int id, const QString& title, QCheckBox* pan, QButtonGroup* click, QButtonGroup* dbl) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(control_name(id));
        auto* grid = new QGridLayout(box);
        grid->addWidget(pan, 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("When clicked"), box), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("When double clicked"), box), 1, 1);
        // The click and double-click buttons end up in the same group box, yet one choice can be
        // checked in each column, because exclusivity follows the QButtonGroup and not the parent
        // widget.
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(click->button(i), 2 + i, 0);
            grid->addWidget(dbl->button(i), 2 + i, 1);
        }
        return box;
    };

    auto* top = new QGridLayout;
    top->addWidget(pan_mode_->button(0), 0, 0);
    top->addWidget(pan_mode_->button(1), 1, 0);
    top->addWidget(pan_with_buttons_up_, 2, 0);
    top->addWidget(maximize_launch_, 0, 1);
    top->addWidget(maximize_images_, 1, 1);
    top->addWidget(start_bird_, 2, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(mouse_group(1021, QStringLiteral("Left Mouse Button"), left_pan_, left_click_, left_double_));
    groups->addWidget(mouse_group(1031, QStringLiteral("Right Mouse Button"), right_pan_, right_click_, right_double_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    // accept() makes exec return QDialog::Accepted, the result run_configure tests for before it
    // stores anything.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(groups);
    // Made with the dialog as parent, this becomes its top-level layout; the nested layouts made
    // without a parent pass to it through addLayout.
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addWidget(buttons, 0, Qt::AlignTop);
}

// Check boxes come back as 0 or 1, so a stored 5 shows as checked and returns as 1. Radio groups
// return their index unchanged.
settings::Viewer_Options CConfigureDlg::values() const
{
    settings::Viewer_Options o;
    o.pan_with_buttons_up = pan_with_buttons_up_->isChecked() ? 1 : 0;
    o.pan_mode = checked_of(pan_mode_);
    o.left_pan_when_pressed = left_pan_->isChecked() ? 1 : 0;
    o.right_pan_when_pressed = right_pan_->isChecked() ? 1 : 0;
    o.left_click_action = checked_of(left_click_);
    o.left_double_click_action = checked_of(left_double_);
    o.right_click_action = checked_of(right_click_);
    o.right_double_click_action = checked_of(right_double_);
    o.start_bird_on_open = start_bird_->isChecked() ? 1 : 0;
    o.maximize_images_on_open = maximize_images_->isChecked() ? 1 : 0;
    o.maximize_at_launch = maximize_launch_->isChecked() ? 1 : 0;
    return o;
}

// The search is recursive, so it also reaches buttons inside the mouse group boxes. An unknown
// number gives null, and so does a group box's number, since a QGroupBox is not a QAbstractButton.
QAbstractButton* CConfigureDlg::control(int id) const
{
    return findChild<QAbstractButton*>(control_name(id));
}

// The options are replaced as a whole after the dialog ends; any result other than Accepted leaves
// them untouched.
void run_configure(QWidget* parent)
{
    CConfigureDlg dialog(settings::viewer_options(), parent);
    if (dialogs().run_dialog(dialog) == QDialog::Accepted)
        settings::viewer_options() = dialog.values();
}

}  // namespace corvina::dialogs

// What a click in a pull-down list does: "Add Entry" and "Remove Entry"
// behind the master password, an entry behind its own password, and the
// chosen entry's text copied into the hidden text box the job is read from.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace sendix {

class Dialogs;
class MasterPassword;
class PullDownList;

class PullDownChoice {
public:
    // `removal_dialog` names the removal form (frmDeleteEntry or
    // frmDeleteDistributionEntry).
    PullDownChoice(Dialogs &dialogs, QString removal_dialog);

    // The list control and the hidden text box it fills.
    void set_controls(QComboBox *list, QLineEdit *box);
    // The entries and master password to work on; both outlive this object's use.
    void attach(PullDownList &entries, MasterPassword &master);
    // Refills the list from the entries, with nothing chosen.
    void fill();
    // The click in the list, `index` being the clicked item.
    void click(int index);

    int previous() const { return previous_; }

private:
    void add_entry();
    void remove_entry();
    void choose_entry(int index);
    void back_to_previous();

    QComboBox *list_ = nullptr;
    QLineEdit *box_ = nullptr;
    Dialogs &dialogs_;
    QString removal_dialog_;
    PullDownList *entries_ = nullptr;
    MasterPassword *master_ = nullptr;
    int previous_ = -1;
    // A dialog's modal loop must not start a second round of the same list.
    bool running_ = false;
};

} // namespace sendix

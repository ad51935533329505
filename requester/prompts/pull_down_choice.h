// What a click in a pull-down list does: "Add Entry" and "Remove Entry"
// behind the master password, an entry behind its own password; and the
// chosen text, kept here (the job is read from chosen(), not from a widget).
#pragma once

#include <QString>

class QComboBox;

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::prompts {

class MasterPassword;
class PullDownList;

class PullDownChoice {
public:
    // `removal_dialog` names the removal form (RemoveEntryDialog or
    // frmDeleteDistributionEntry).
    PullDownChoice(widgets::Dialogs& dialogs, QString removal_dialog);

    // The list control the choice is made in.
    void set_list(QComboBox* list);
    // The entries and master password to work on; both outlive this object's use.
    void attach(PullDownList& entries, MasterPassword& master);
    // Refills the list from the entries, with nothing chosen.
    void fill();
    // The click in the list, `index` being the clicked item.
    void click(int index);

    int previous() const { return previous_; }

    // The chosen text: the chosen entry's (as the list shows it), empty when
    // the choice was left, or the text show() put in.
    const QString& chosen() const { return chosen_; }
    // Puts `text` in as the choice (a job shown or read back): the list shows
    // the entry of that text when there is one, else nothing.
    void show(const QString& text);

private:
    void add_entry();
    void remove_entry();
    void choose_entry(int index);
    void back_to_previous();

    QComboBox* list_ = nullptr;
    QString chosen_;
    widgets::Dialogs& dialogs_;
    QString removal_dialog_;
    PullDownList* entries_ = nullptr;
    MasterPassword* master_ = nullptr;
    int previous_ = -1;
    // A dialog's modal loop must not start a second round of the same list.
    bool running_ = false;
};

}  // namespace sendix::prompts

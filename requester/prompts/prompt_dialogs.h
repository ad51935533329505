// The small forms of the prompts: the prompt set-up screen, the dialog that
// adds a pull-down entry and the one that removes one. They only show and
// collect; the callers decide (prompts.h, pull_down_choice.h).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace sendix::prompts {

struct PromptFlags {
    bool RequesterRequired = false;
    bool DistributionRequired = false;
    bool RequesterPullDown = false;
    bool DistributionPullDown = false;
    bool operator==(const PromptFlags&) const = default;
};

// "Prompt Setup Screen": the four flags, captioned from the panel's two prompts.
class PromptSetupDialog : public QDialog {
    Q_OBJECT
public:
    PromptSetupDialog(const QString& requester_caption, const QString& distribution_caption, QWidget* parent = nullptr);

    void show_flags(const PromptFlags& flags);
    PromptFlags flags() const;

private:
    QCheckBox* chkDistributionPullDown;
    QCheckBox* chkRequesterPullDown;
    QCheckBox* chkDistributionRequired;
    QCheckBox* chkRequesterRequired;
};

// "Add Pull Down Entry": the new entry and its password (echoed as "*").
class AddEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddEntryDialog(QWidget* parent = nullptr);

    QString entry() const;
    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* txtAddEntry;
    QLineEdit* txtPassword;
};

// "Remove Entry": the entries of one list; OK removes the chosen one.
class RemoveEntryDialog : public QDialog {
    Q_OBJECT
public:
    // `name` is RemoveEntryDialog for the requesters, frmDeleteDistributionEntry
    // for the distributions.
    RemoveEntryDialog(const QString& name, const QStringList& entries, QWidget* parent = nullptr);

    // The row of the chosen entry, -1 when none is.
    int chosen_row() const;

private:
    QListWidget* lstDeleteEntry;
};

}  // namespace sendix::prompts

// The master password that guards the prompt set-up and the adding and
// removing of pull-down entries. Once given correctly it is not asked for
// again in the same run.
#pragma once

#include <QString>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::prompts {

inline constexpr int master_password_size = 10;

class MasterPassword {
public:
    MasterPassword() = default;
    // `password` as Sendix.ini held it (deciphered); `configured` is false
    // when the file held none, so that the first activation asks for one.
    MasterPassword(const QString& password, bool configured);

    // A password that is not blank guards the operations.
    bool guards() const;
    bool configured() const { return configured_; }
    // The text the configuration writer stores.
    const QString& text() const { return password_; }

    enum class Check { Passed, Refused, Cancelled };
    // Asks for the password unless it guards nothing or was given before;
    // a wrong password given with OK is told as "Invalid Password", a
    // cancelled dialog shows nothing.
    Check check(widgets::Dialogs& dialogs);

    // The first activation's question: what is typed, padded to 10
    // characters, becomes the master password; a cancel gives 10 blanks,
    // which guard nothing and are not asked for again.
    void ask_new(widgets::Dialogs& dialogs);

private:
    QString password_;
    bool configured_ = false;
    // What the password dialog's field holds: the last password given.
    QString given_;
};

}  // namespace sendix::prompts

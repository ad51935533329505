// A Dialogs for tests: records what would have been shown and answers from a
// script, falling back to the most cautious answer when the script runs dry.
#pragma once

#include "dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace sendix::widgets {

class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Message, Question, Text, Password, Dialog };

    struct Shown {
        Kind kind;
        QString text;   // message text, prompt, or the dialog's objectName (never a password)
        QString title;  // window title (for a dialog: its windowTitle)
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
    };

    // Answers for ask_question, in order; when none is left: Cancel where the
    // buttons offer it, else No, else the first button.
    std::deque<Answer> answers;
    // Answers for ask_text; std::nullopt means the user cancelled. None left: cancelled.
    std::deque<std::optional<QString>> texts;
    // Answers for ask_password, in order; std::nullopt is a cancel. None left: cancelled.
    std::deque<std::optional<QString>> passwords;
    // Run in order by run_dialog: may fill the dialog's fields and returns
    // the exec result. None left: QDialog::Rejected.
    std::deque<std::function<int(QDialog&)>> dialog_actions;

    std::vector<Shown> shown;

    void show_message(const QString& text, const QString& title, Icon icon) override;
    Answer ask_question(const QString& text, const QString& title, Icon icon, Buttons buttons,
                        int default_button = 0) override;
    std::optional<QString> ask_text(const QString& prompt, const QString& title, const QString& initial,
                                    bool password = false) override;
    std::optional<QString> ask_password(const QString& prompt, const QString& title, int max_length) override;
    int run_dialog(QDialog& dialog) override;
};

}  // namespace sendix::widgets

// Scripted answers for tests.
#include "scripted_dialogs.h"

#include <QDialog>

namespace sendix::widgets {
namespace {

// Answers dialog calls from queues that a test fills beforehand, without opening a window of its
// own. Each call first appends a record to the one shared list, which so keeps the order across
// all kinds of dialog, and then takes the front entry of the queue for its kind. An empty queue
// gives a refusal or the most cautious answer instead of a wait.
Answer cautious_answer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    }
    return Answer::Ok;
}

}  // namespace

void ScriptedDialogs::show_message(const QString& text, const QString& title, Icon icon)
{
    shown.push_back({Kind::Message, text, title, icon, Buttons::Ok});
}

// The default button is neither recorded nor used, so a test can't check it here.
Answer ScriptedDialogs::ask_question(const QString& text, const QString& title, Icon icon, Buttons buttons, int)
{
    shown.push_back({Kind::Question, text, title, icon, buttons});
    if (answers.empty())
        return cautious_answer(buttons);
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

// The initial text is ignored: a user who just confirms it has to be scripted as that same text.
std::optional<QString> ScriptedDialogs::ask_text(const QString& prompt, const QString& title, const QString&, bool)
{
    shown.push_back({Kind::Text, prompt, title, Icon::None, Buttons::OkCancel});
    if (texts.empty())
        return std::nullopt;
    // Both the flag and the text are copied out before pop_front destroys the entry.
    const bool given = texts.front().has_value();
    const QString text = given ? *texts.front() : QString();
    texts.pop_front();
    if (!given)
        return std::nullopt;
    return text;
}

std::optional<QString> ScriptedDialogs::ask_password(const QString& prompt, const QString& title, int max_length)
{
    shown.push_back({Kind::Password, prompt, title, Icon::None, Buttons::OkCancel});
    if (passwords.empty())
        return std::nullopt;
    // Taken out before the pop, then cut to the limit: "secret" with a max_length of 4 comes back
    // as "secr".
    std::optional<QString> typed = std::move(passwords.front());
    passwords.pop_front();
    // The box would not have taken more.
    if (typed && max_length >= 0)
        typed->truncate(max_length);
    return typed;
}

int ScriptedDialogs::run_dialog(QDialog& dialog)
{
    shown.push_back({Kind::Dialog, dialog.objectName(), dialog.windowTitle(), Icon::None, Buttons::Ok});
    if (dialog_actions.empty())
        return QDialog::Rejected;
    // Removed from the queue before it runs, so an action that opens another dialog through this
    // object gets the next entry and not itself again.
    auto action = std::move(dialog_actions.front());
    dialog_actions.pop_front();
    return action(dialog);
}

}  // namespace sendix::widgets

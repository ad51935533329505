// Copying with the Abort, Retry or Ignore box of copy_with_retry.h.
#include "widgets/copy_with_retry.h"

#include "platform/file_copy.h"
#include "platform/string_table.h"
#include "widgets/dialogs.h"

namespace sendix::widgets {

namespace {

constexpr int CopyErrorTitle = 9705;  // "File Copy Error"
constexpr int CopyErrorText = 9706;   // "Error Copying File"
constexpr int CopyFrom = 9707;        // "From:"
constexpr int CopyTo = 9708;          // "To:"

}  // namespace

int copy_with_retry(Dialogs& dialogs, const QString& source, const QString& target)
{
    for (;;) {
        const platform::CopyOutcome copied = platform::copy_file_replacing(source, target);
        if (copied.ok)
            return copy_done;
        const QString message = platform::load_string(CopyErrorText) + QStringLiteral(" \n") +
                                platform::load_string(CopyFrom) + QStringLiteral(" '") + source +
                                QStringLiteral("' \n") + platform::load_string(CopyTo) + QStringLiteral("   '") +
                                target + QStringLiteral("'\n\n") + QString::fromStdString(copied.error);
        switch (dialogs.ask_question(message, platform::load_string(CopyErrorTitle), Icon::Critical,
                                     Buttons::AbortRetryIgnore)) {
        case Answer::Retry:
            continue;
        case Answer::Ignore:
            return copy_ignore;
        default:
            return copy_abort;
        }
    }
}

}  // namespace sendix::widgets

// convert_files: each file imported into T/RTlcNNNN.Tlc, exported into
// T/ROutNNNN.<ext> when the output type asks, and copied to its target.
// What the user must know but need not answer at once (pages left out, a
// converter ended at its time limit) is said in one report at the end.
#include "conversion/conversion.h"

#include "conversion/progress_window.h"
#include "conversion/replace_file_dialog.h"
#include "conversion/conversion_strings.h"
#include "widgets/dialogs.h"
#include "widgets/copy_with_retry.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

namespace sendix::conversion {
namespace {

// The target is the source itself: by name, case ignored as the names
// were compared where case did not count, or (through links, "." and
// "..") as the same file on the disk, which a copy would destroy.
bool same_file(const QString& short_target, const QString& target, const QString& source)
{
    if (short_target.compare(source, Qt::CaseInsensitive) == 0)
        return true;
    const QString a = QFileInfo(target).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(source).canonicalFilePath();
}

// The further images an importer writes beside `tlc` ("RTlc0001.Tlc",
// "RTlc00011.Tlc", "RTlc00012.Tlc" ...): index 0 is `tlc` itself.
QString further_page(const QString& tlc, int index)
{
    const qsizetype dot = tlc.lastIndexOf(u'.');
    return tlc.left(dot) + QString::number(index) + tlc.mid(dot);
}

// Further pages left by an earlier batch must not be counted for this one.
void remove_further_pages(const QString& tlc)
{
    for (int m = 1; QFile::remove(further_page(tlc, m)) || QFileInfo::exists(further_page(tlc, m + 1)); ++m) { }
}

int count_further_pages(const QString& tlc)
{
    int m = 0;
    while (QFileInfo::exists(further_page(tlc, m + 1)))
        ++m;
    return m;
}

}  // namespace

struct Conversion::BatchReport {
    QStringList timed_out;       // sources whose converter was ended at the limit
    QStringList pages_left_out;  // "source: count"

    QString text() const
    {
        QStringList parts;
        if (!timed_out.isEmpty())
            parts << platform::load_string(str::TimeLimitReached) + u'\n' + timed_out.join(u'\n');
        if (!pages_left_out.isEmpty())
            parts << platform::load_string(str::PagesLeftOut) + u'\n' + pages_left_out.join(u'\n');
        return parts.join(QStringLiteral("\n\n"));
    }
};

QString batch_number(int n)
{
    return (QStringLiteral("000") + QString::number(n)).right(4);
}

QString image_number(int n)
{
    return (QStringLiteral("00") + QString::number(n)).right(3);
}

Conversion::Conversion(widgets::Dialogs& dialogs, ProgressWindow& progress)
    : converters(dialogs), start_viewer(&platform::start_detached), dialogs_(dialogs), progress_(progress)
{
    converters.stop_requested = [this] { return progress_.abort_requested(); };
}

void Conversion::set_busy(bool on)
{
    if (busy)
        busy(on);
}

void Conversion::pump()
{
    if (process_events)
        process_events();
    else
        QCoreApplication::processEvents();
}

void Conversion::say(const QString& text, const QString& title)
{
    dialogs_.show_message(text, title, widgets::Icon::Exclamation);
}

void Conversion::finish()
{
    running_ = false;
    progress_.set_status(QString());
    progress_.hide();
    set_busy(false);
}

void Conversion::convert_files(const QStringList& sources, const OutputType& type, const QString& destination)
{
    if (running_)
        return;
    running_ = true;
    set_busy(true);
    progress_.show();
    progress_.clear_abort_request();
    progress_.set_escape_status(platform::load_string(str::Aborting));
    converters.start_batch();
    BatchReport report;
    const QString temp = converters.setup.temp_folder;
    const QString& x = type.extension;
    const QString count = QString::number(sources.size());
    // Created on first use; its Yes to All and No to All hold for this batch.
    std::unique_ptr<ReplaceFileDialog> replace;

    for (int n = 1; n <= sources.size() && !progress_.abort_requested(); ++n) {
        const QString& fn = sources[n - 1];
        progress_.set_status(platform::load_string(str::ConvertingFile) + u' ' + QString::number(n) + u' ' +
                             platform::load_string(str::Of) + u' ' + count);
        QString s = platform::existing_path(fn);
        if (s.isEmpty())
            s = fn;  // a missing source is named as given in the copy's error
        const platform::PathParts parts = platform::split_path(s);
        QString folder = destination.isEmpty() ? parts.drive + parts.folder : destination;
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        const QString target = folder + platform::split_path(fn).base + u'.' + x;

        if (progress_.abort_requested())
            break;
        if (same_file(folder + parts.base + u'.' + x, target, s)) {
            say(platform::load_string(str::SameSourceText) + u' ' + s, platform::load_string(str::SameSourceTitle));
            continue;
        }

        const QString work_tlc = temp + QStringLiteral("/RTlc") + batch_number(n) + QStringLiteral(".Tlc");
        QFile::remove(work_tlc);
        QString tlc = work_tlc;
        if (parts.extension.toUpper() == QLatin1String(".TLC")) {
            tlc = s;
        } else {
            const QString kind = converters.kind_of(s);
            if (progress_.abort_requested())
                break;
            remove_further_pages(work_tlc);
            const RunOutcome imported = converters.import(kind, s, work_tlc);
            // A program that never started was reported; there is nothing to copy.
            if (imported == RunOutcome::NotStarted || imported == RunOutcome::Stopped)
                continue;
            if (imported == RunOutcome::TimedOut) {
                report.timed_out << s;
                continue;
            }
            if (const int left_out = count_further_pages(work_tlc); left_out > 0)
                report.pages_left_out << s + QStringLiteral(": ") + QString::number(left_out);
        }

        if (progress_.abort_requested())
            break;
        QString result = tlc;
        if (type.exports()) {
            result = temp + QStringLiteral("/ROut") + batch_number(n) + u'.' + x;
            QFile::remove(result);
            const RunOutcome exported = converters.tlc_to_raster(tlc, result, type.code);
            if (exported == RunOutcome::NotStarted || exported == RunOutcome::Stopped)
                continue;
            if (exported == RunOutcome::TimedOut) {
                report.timed_out << s;
                continue;
            }
        }

        if (progress_.abort_requested())
            break;
        if (!QFileInfo::exists(target)) {
            if (widgets::copy_with_retry(dialogs_, result, target) == widgets::copy_abort)
                break;
            continue;
        }
        if (!replace)
            replace = std::make_unique<ReplaceFileDialog>(progress_.parentWidget());
        if (!replace->answer_holds()) {
            set_busy(false);
            replace->ask_about(target);
            dialogs_.run_dialog(*replace);
            set_busy(true);
            if (replace->answer() == ReplaceAnswer::Abort)
                break;
        }
        if (replace->replaces() && widgets::copy_with_retry(dialogs_, result, target) == widgets::copy_abort)
            break;
    }
    replace.reset();
    finish();
    if (const QString text = report.text(); !text.isEmpty())
        dialogs_.show_message(text, platform::load_string(platform::str::ProgramName), widgets::Icon::Information);
}

}  // namespace sendix::conversion

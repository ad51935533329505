// view_selected: TLC files are named as they are, every other file is
// imported into numbered TLC files beside ViewList.Dat, and the viewer is
// started on the list without waiting for it. Escape skips the file being
// imported (its converter is ended) and viewing goes on with the others.
#include "conversion/conversion.h"

#include "conversion/progress_window.h"
#include "conversion/conversion_strings.h"
#include "platform/byte_file.h"
#include "widgets/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"

#include <QFile>
#include <QFileInfo>

namespace sendix::conversion {
namespace {

QString temp_page(const QString& temp, int m)
{
    return temp + QStringLiteral("/Temp") + (m == 0 ? QString() : QString::number(m)) + QStringLiteral(".Tlc");
}

// Temp.Tlc and the further pages after it: a page left by an earlier
// import must not be taken for a page of this one.
void remove_temp_pages(const QString& temp)
{
    for (int m = 0; QFile::remove(temp_page(temp, m)) || QFileInfo::exists(temp_page(temp, m + 1)); ++m) { }
}

QString quoted(const QString& path)
{
    return u'"' + path + u'"';
}

}  // namespace

QString view_list_name(const QString& path)
{
    return path.contains(u' ') ? quoted(path) : path;
}

void Conversion::view_selected(const QStringList& paths)
{
    if (running_)
        return;
    const QString viewer = view_exe.trimmed();
    if (viewer.isEmpty()) {
        say(platform::load_string(str::NoViewer), platform::load_string(platform::str::ProgramName));
        return;
    }
    running_ = true;
    set_busy(true);
    progress_.show();
    progress_.set_escape_status(platform::load_string(str::SkippingForViewing));
    converters.start_batch();
    const QString temp = converters.setup.temp_folder;
    const QString count = QString::number(paths.size());
    QStringList lines;
    int d = 0;
    int p = 0;

    // The last file first: the viewer opens the list in order, so the
    // list's first file ends up in front.
    for (int k = paths.size(); k >= 1; --k) {
        ++p;
        progress_.set_status(platform::load_string(str::ConvertingFile) + u' ' + QString::number(p) + u' ' +
                             platform::load_string(str::Of) + u' ' + count + u' ' +
                             platform::load_string(str::ForViewing));
        const QString& fk = paths[k - 1];
        QString s = platform::existing_path(fk);
        if (s.isEmpty())
            s = fk;
        if (s.toUpper().endsWith(QLatin1String(".TLC"))) {
            lines << view_list_name(s);
            continue;
        }
        const QString kind = converters.kind_of(s);
        ++d;
        QString numbered = temp + u'/' + platform::split_path(fk).base + u'.' + image_number(d);
        remove_temp_pages(temp);
        progress_.clear_abort_request();
        const RunOutcome outcome = converters.import(kind, s, temp_page(temp, 0));
        pump();
        if (outcome == RunOutcome::Stopped || outcome == RunOutcome::TimedOut) {
            // An ended converter's pages are not to be shown, complete or not.
            remove_temp_pages(temp);
            progress_.clear_abort_request();
            if (outcome == RunOutcome::TimedOut)
                say(platform::load_string(str::TimeLimitReached) + u'\n' + s,
                    platform::load_string(platform::str::ProgramName));
            continue;
        }

        if (QFileInfo::exists(temp_page(temp, 0))) {
            int m = 0;
            for (QString w = temp_page(temp, 0); QFileInfo::exists(w); w = temp_page(temp, m)) {
                QFile::remove(numbered);
                if (!QFile::rename(w, numbered)) {
                    say(platform::load_string(str::RenameFailed) + u'\n' + numbered,
                        platform::load_string(platform::str::ProgramName));
                    break;
                }
                const QString short_base = platform::split_path(platform::existing_path(numbered)).base;
                lines << quoted(temp + u'/' + short_base + u'.' + image_number(d));
                ++d;
                ++m;
                numbered = temp + u'/' + short_base + u'.' + image_number(d);
            }
            // The loop counted one past the last image; a file none of whose
            // images could be moved keeps the number it used up.
            if (m > 0)
                --d;
        } else if (outcome == RunOutcome::Ran) {
            say(platform::load_string(str::Invalid) + u' ' +
                    platform::load_string(kind == QLatin1String("R") ? str::Raster : str::Vector) + u' ' +
                    platform::load_string(str::FileWord) + u' ' + s,
                platform::load_string(platform::str::ProgramName));
        }
        pump();
    }

    QByteArray contents;
    for (const QString& line : lines)
        contents += line.toUtf8() + "\r\n";
    const QString list = temp + QStringLiteral("/ViewList.Dat");
    const platform::ByteFileWrite written =
        platform::write_byte_file(list.toStdString(), {reinterpret_cast<const std::uint8_t*>(contents.constData()),
                                                       std::size_t(contents.size())});
    if (!written.ok) {
        say(platform::load_string(str::ViewListFailed) + u'\n' + QString::fromStdString(written.error),
            platform::load_string(platform::str::ProgramName));
    } else if (lines.isEmpty()) {
        say(platform::load_string(str::NoFilesToView), platform::load_string(platform::str::ProgramName));
    } else {
        progress_.set_status(platform::load_string(str::LaunchingViewer) + u' ' + QString::number(lines.size()) + u' ' +
                             platform::load_string(str::FilesDot));
        if (!start_viewer(viewer, {QStringLiteral("-m"), list}))
            say(platform::load_string(str::ViewerNotStarted) + u'\n' + viewer,
                platform::load_string(platform::str::ProgramName));
    }
    finish();
}

}  // namespace sendix::conversion

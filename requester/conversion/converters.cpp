// Driving the converter programs: parameter files written afresh, each
// program started with an argument list and waited for in slices.
#include "conversion/converters.h"

#include "conversion/conversion_strings.h"
#include "conversion/converter_run.h"
#include "jobfile/job_record_rules.h"
#include "penfile/pen_file.h"
#include "platform/byte_file.h"
#include "platform/processes.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "platform/text_file.h"

#include <QFileInfo>

#include <string>
#include <vector>

namespace sendix::conversion {
namespace {

// Picks the importer for a file by its kind and starts the import and export programs. The vector
// import and the export first write their options to a file in the temp folder and pass just "-@"
// and its path; the raster import puts everything on the command line. All three end in run, which
// turns the end of the program into a RunOutcome. `setup` has to be filled before the first call,
// and start_batch empties the set of reports already shown.
const QString vector_parameters = QStringLiteral("Vector2Tlc.Dat");
const QString export_parameters = QStringLiteral("Tlc2Rast.Dat");

}  // namespace

Converters::Converters(widgets::Dialogs& dialogs) : dialogs_(dialogs) { }

void Converters::report_once(int text_id, const QString& subject)
{
    // The key joins text and subject, so the same message about a second program or folder is
    // still shown.
    const QString key = QString::number(text_id) + u'\n' + subject;
    if (!reported_.insert(key).second)
        return;
    dialogs_.show_message(platform::load_string(text_id) + u'\n' + subject,
                          platform::load_string(platform::str::ProgramName), widgets::Icon::Exclamation);
}

QString Converters::kind_of(const QString& name)
{
    std::vector<std::string> values;
    for (const QString& value : setup.convert_types) {
        // Two blanks are needed: "A B" has one and is reported, "A B C" passes. A reported value
        // still goes into the list handed to converter_kind.
        const qsizetype first = value.indexOf(u' ');
        if (first < 0 || value.indexOf(u' ', first + 1) < 0)
            report_once(str::InputTypeTooShort, value);
        values.push_back(value.toStdString());
    }
    const QString kind = QString::fromStdString(jobfile::converter_kind(name.toStdString(), values));
    // import compares the kind exactly with "R" and "V", so a blank left on it would keep the
    // importer from starting.
    return kind.trimmed();
}

RunOutcome Converters::run(const QString& program, const QStringList& arguments)
{
    const QString path = program.trimmed();
    const QFileInfo info(path);
    // QProcess would search PATH for a bare name; the configuration names a
    // program by its path, so a name that is not an executable file is refused.
    if (path.isEmpty() || !info.isFile() || !info.isExecutable()) {
        report_once(str::ConverterNotStarted, path);
        return RunOutcome::NotStarted;
    }
    const std::chrono::seconds limit(setup.time_limit_seconds);
    // An empty between_slices makes run_converter process the pending events itself; an empty
    // stop_requested is not asked, which leaves the time limit as the one thing that can cut a run
    // short.
    switch (run_converter(path, arguments, limit, {between_slices, stop_requested})) {
    case RunEnd::NotStarted:
        report_once(str::ConverterNotStarted, path);
        return RunOutcome::NotStarted;
    // Neither Stopped nor TimedOut is reported here: the user asked for the first, and
    // convert_files gathers the second for its closing report.
    case RunEnd::Stopped:
        return RunOutcome::Stopped;
    case RunEnd::TimedOut:
        return RunOutcome::TimedOut;
    // A crash or a failing exit code arrives here too, so Ran does not promise that the output
    // file exists.
    case RunEnd::Exited:
        break;
    }
    return RunOutcome::Ran;
}

bool Converters::write_parameter_file(const QString& name, const QString& line)
{
    // Our converters read a path that ends the line as the rest of it; a
    // blank anywhere earlier would split the line's words wrongly.
    if (setup.temp_folder.contains(u' ')) {
        report_once(str::TempFolderHasBlank, setup.temp_folder);
        return false;
    }
    const QString path = setup.temp_folder + u'/' + name;
    const QByteArray bytes = line.toUtf8();
    const platform::ByteFileWrite written = platform::write_byte_file(
        path.toStdString(), {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    if (!written.ok) {
        report_once(str::ParameterFileFailed, QString::fromStdString(written.error));
        return false;
    }
    return true;
}

QString Converters::vector_parameter_line(const QString& source, const QString& tlc)
{
    std::string pens;
    // Without a usable pen file the line carries no pen options, but still the borders of the last
    // good one. start_batch does not reset them, so they pass from one batch to the next.
    penfile::PenBorderValues borders = last_borders_;
    if (!setup.pen_file.trimmed().isEmpty()) {
        const platform::FileBytes file =
            platform::read_file_bytes(setup.pen_file, static_cast<qint64>(penfile::max_pen_file_bytes));
        if (file.error != platform::TextFileError::None) {
            report_once(str::PenFileUnreadable, setup.pen_file);
        } else {
            // The items are string_views, so `text` has to outlive the reading of them.
            const std::string text = file.bytes.toStdString();
            const std::vector<std::string_view> items = penfile::pen_file_items(text);
            const penfile::PenItemValues values = penfile::read_pen_items(items);
            if (values.is_pen_file) {
                pens = penfile::pen_options_text(values, setup.add_hpgl_cmd.toStdString());
                // Only a file recognised as a pen file replaces the remembered borders; one that
                // is readable but something else changes nothing and is not reported.
                last_borders_ = borders = values.borders;
            }
        }
    }
    // The source comes last so that its path may hold blanks. No blank is added between the border
    // options and the source, so any separator has to come from border_options_text.
    return QStringLiteral(" -M ") + setup.mini_size + QStringLiteral(" -o ") + tlc + QString::fromStdString(pens) +
           u' ' + QString::fromStdString(penfile::border_options_text(borders)) + source + QStringLiteral("\r\n");
}

QString Converters::export_parameter_line(const QString& tlc, const QString& output, const QString& code) const
{
    const QString& t = setup.temp_folder;
    // With the temp folder /t the line starts "-E /t/TlcPr.Err -Q /t/TlcPr.Out ". `tlc` ends it
    // because it may be the user's own file, with blanks in its path; convert_files puts `output`
    // in the temp folder, which write_parameter_file refuses if it has a blank.
    return QStringLiteral("-E ") + t + QStringLiteral("/TlcPr.Err -Q ") + t + QStringLiteral("/TlcPr.Out ") + code +
           QStringLiteral(" -o ") + output + u' ' + tlc + QStringLiteral("\r\n");
}

RunOutcome Converters::vector_to_tlc(const QString& source, const QString& tlc)
{
    // The line is built before the temp folder is checked, so the pen file is read and its borders
    // remembered even when the write then fails.
    if (!write_parameter_file(vector_parameters, vector_parameter_line(source, tlc)))
        return RunOutcome::NotStarted;
    return run(setup.vector2tlc, {QStringLiteral("-@"), setup.temp_folder + u'/' + vector_parameters});
}

RunOutcome Converters::raster_to_tlc(const QString& source, const QString& tlc)
{
    // An empty MiniSize stays an (empty) argument, so "-o" is never taken for it.
    return run(setup.raster2tlc, {QStringLiteral("-M"), setup.mini_size, QStringLiteral("-o"), tlc, source});
}

RunOutcome Converters::tlc_to_raster(const QString& tlc, const QString& output, const QString& code)
{
    if (!write_parameter_file(export_parameters, export_parameter_line(tlc, output, code)))
        return RunOutcome::NotStarted;
    return run(setup.export_exe, {QStringLiteral("-@"), setup.temp_folder + u'/' + export_parameters});
}

RunOutcome Converters::import(const QString& kind, const QString& source, const QString& tlc)
{
    if (kind == QLatin1String("R"))
        return raster_to_tlc(source, tlc);
    if (kind == QLatin1String("V"))
        return vector_to_tlc(source, tlc);
    // Any other kind starts no program and still counts as Ran, so the caller goes on with a `tlc`
    // this call did not write.
    return RunOutcome::Ran;
}

}  // namespace sendix::conversion

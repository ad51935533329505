// Everything Sendix.ini holds, as plain data. The reader fills it, the main
// window applies it to its controls, and at exit the main window hands back
// the values it holds then for the writer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::config {

// Each text at most 128 characters; trailing blanks removed when read.
struct Printer {
    QString RequestDir;
    QString StatusDir;
    QString MachineType;
};

// A pull-down list entry and its password, deciphered, trailing blanks removed.
struct PullDownEntry {
    QString entry;
    QString password;
};

inline constexpr int printer_text_size = 128;
inline constexpr int pull_down_field_size = 30;
inline constexpr int max_pull_down_entries = 500;
inline constexpr int max_output_types = 11;
inline constexpr int max_opaque_pens = 255;
// ConverterTimeLimit when absent or not a number: five minutes, far beyond
// any drawing that converts at all.
inline constexpr int default_converter_time_limit_seconds = 300;

// The defaults of the [GENERAL] keys come from their table (ini_keys.h).
struct SendixConfig {
    // [GENERAL] switches
    bool MultipleRequests = false;
    bool LocalRequest = false;
    bool DisplaySort = false;
    bool SaveRequest = false;

    // Full path of the pen file; a bare name in the file has become
    // <program folder>/Pens/<name>.Pen. Empty when the key is absent.
    QString LastPen;
    // Trimmed, one trailing "/" dropped; not yet checked (start_folder()
    // gives the folder to use). has_last_dir is false when the key is absent.
    QString LastDir;
    bool has_last_dir = false;

    QString AddHpglCmd;

    // Raw values as read, a leading "%" included; the writer writes these.
    QString DefaultRequester;
    QString DefaultDistribution;
    QString DefaultDescription;

    // Label captions; absent keys keep the string table's captions.
    QString Prompt;
    QString RequesterPrompt;

    // Numbers as text, 0 when the key is absent.
    QString TextSize;
    QString TextPos;

    QString ExportExe;
    QString ViewExe;
    QString Raster2Tlc;
    QString Vector2Tlc;
    // Seconds a converter run may take (0: no limit); written back only
    // when the file has the key. converter_time_limit() gives the value.
    QString ConverterTimeLimit;
    bool has_converter_time_limit = false;

    QString RecallDir;
    QString TempDir;  // raw; temp_folder() resolves it

    QString MiniSize;
    QString Units;  // upper-cased; "ENGLISH" when absent or empty

    // The MP line: deciphered password and its four flags.
    bool has_master_password = false;
    QString MasterPassword;
    bool RequesterRequired = false;
    bool DistributionRequired = false;
    bool RequesterPullDown = false;
    bool DistributionPullDown = false;

    // Complete printers only; the table's empty record after the last one is
    // not stored (printer(i) gives it for any index past the end).
    std::vector<Printer> printers;
    bool has_printer_section = false;

    // Values of [ConvertTypes] in order ("HPGL PLT V"); the "All" entry of
    // the file type filter is not among them.
    QStringList ConvertTypes;
    bool has_convert_types = false;

    QStringList PaperTypes;
    QStringList OutputTypes;  // at most max_output_types

    std::vector<PullDownEntry> PullDownDistribution;
    std::vector<PullDownEntry> PullDownRequester;

    // [OPAQUEPENS]: the values for the pen tables, and the lines' bytes as
    // read (line ends removed) so that a rewrite gives them back unchanged.
    std::vector<double> OpaquePens;
    QList<QByteArray> opaque_pen_lines;

    SendixConfig();

    Printer printer(int index) const;
    int printer_count() const { return static_cast<int>(printers.size()); }

    // " mm" when Units begins with "M", else the inch mark.
    bool metric() const { return Units.startsWith(QLatin1Char('M')); }
    QString unit_suffix() const;
    QString number_format() const;  // "0" metric, "0.00" English
    double units_per_inch() const;  // 25.4 metric, 1.0 English
    // ConverterTimeLimit as a whole number of seconds >= 0, else the default.
    int converter_time_limit() const;
};

}  // namespace sendix::config

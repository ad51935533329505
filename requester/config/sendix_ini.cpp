// Sendix.ini: a line with "=" is a key, a line with "[" a section header,
// anything else is ignored. A list section reads the lines after its header
// itself, up to and including the line that ends it.
#include "sendix_ini.h"

#include "cipher.h"
#include "common/files/atomic_file.h"
#include "ini_keys.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "platform/text_file.h"
#include "text/number_text.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include <sys/stat.h>

namespace sendix::config {
namespace {

QString trim_blanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString trim_trailing_blanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Cuts to at most `size` bytes of UTF-8 without splitting a character.
QByteArray cut_utf8(const QByteArray& bytes, int size)
{
    if (bytes.size() <= size)
        return bytes;
    int end = size;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

QByteArray pad_utf8(const QString& text, int size)
{
    QByteArray bytes = cut_utf8(text.toUtf8(), size);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

QString cut_text(const QString& text, int size)
{
    return QString::fromUtf8(cut_utf8(text.toUtf8(), size));
}

bool is_blank(const QString& text)
{
    return trim_blanks(text).isEmpty();
}

// "key=value": the value after the first "=", trimmed.
QString value_of(const QString& line)
{
    return trim_blanks(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

class Reader {
public:
    Reader(const QByteArray& contents, const IniContext& context)
        : lines_(platform::split_text_lines(contents)), context_(context), key_(context.cipher_key.toUtf8())
    {
    }

    SendixConfig read()
    {
        while (next_ < lines_.size()) {
            const QString& line = lines_[next_++].text;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals >= 0)
                plain_key(line.left(equals), trim_blanks(line.mid(equals + 1)));
            else if (line.contains(QLatin1Char('[')))
                section(trim_blanks(line));
        }
        return config_;
    }

private:
    bool at_end() const { return next_ >= lines_.size(); }

    void plain_key(const QString& name, const QString& value)
    {
        const IniKey* key = find_ini_key(name);
        if (!key)
            return;
        SendixConfig& c = config_;
        switch (key->kind) {
        case IniKind::Switch:
            c.*key->flag = is_true(value);
            break;
        case IniKind::Text:
        case IniKind::TrimmedText:
            c.*key->text = value;
            break;
        case IniKind::PenFile:
            c.*key->text = pen_path(value);
            break;
        case IniKind::Folder: {
            QString folder = value;
            if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
                folder.chop(1);
            c.*key->text = folder;
            c.*key->flag = true;
            break;
        }
        case IniKind::UpperCase:
            c.*key->text = value.isEmpty() ? QString::fromLatin1(key->default_text) : value.toUpper();
            break;
        case IniKind::WhenRead:
            c.*key->text = value;
            c.*key->flag = true;
            break;
        case IniKind::MasterPassword:
            master_password(value);
            break;
        }
    }

    // A bare name is a pen file in Pens/ beside the program; the file's case
    // on disk wins when it differs.
    QString pen_path(const QString& value) const
    {
        // "LastPen=" names no pen at all, not a file called ".Pen".
        if (value.isEmpty() || value.contains(QLatin1Char('/')))
            return value;
        const QString pens = platform::join_path(context_.program_folder, QStringLiteral("Pens"));
        const QString name = value + QStringLiteral(".Pen");
        const QString found = platform::find_ignoring_case(pens, name);
        return found.isEmpty() ? platform::join_path(pens, name) : found;
    }

    void master_password(const QString& value)
    {
        SendixConfig& c = config_;
        const QString flags = value.right(4);
        const QByteArray stored = value.left(value.size() - flags.size()).toUtf8();
        c.MasterPassword = QString::fromUtf8(cipher_text(stored, key_));
        c.has_master_password = !stored.isEmpty();
        auto flag = [&](int i) { return i < flags.size() && is_true(flags.mid(i, 1)); };
        c.RequesterRequired = flag(0);
        c.DistributionRequired = flag(1);
        c.RequesterPullDown = flag(2);
        c.DistributionPullDown = flag(3);
    }

    void section(const QString& header)
    {
        const IniSection* section = find_ini_section(header);
        if (!section)
            return;
        if (section->present)
            config_.*section->present = true;
        switch (section->kind) {
        case IniSectionKind::Printers:
            printers();
            break;
        case IniSectionKind::Values:
            values(config_.*section->values, section->limit);
            break;
        case IniSectionKind::PullDown:
            pull_down(config_.*section->entries);
            break;
        case IniSectionKind::OpaquePens:
            opaque_pens();
            break;
        }
    }

    // Records of three lines; an incomplete last record is dropped.
    void printers()
    {
        QStringList record;
        while (!at_end()) {
            const QString& line = lines_[next_++].text;
            if (!line.contains(QLatin1Char('=')))
                break;
            record.push_back(cut_text(value_of(line), printer_text_size));
            if (record.size() == 3) {
                config_.printers.push_back({record[0], record[1], record[2]});
                record.clear();
            }
        }
    }

    // Key lines up to a line without "=" (consumed); with `limit` >= 0 the
    // entry after the limit ends the section too.
    void values(QStringList& into, int limit)
    {
        while (!at_end()) {
            const QString& line = lines_[next_++].text;
            if (!line.contains(QLatin1Char('=')))
                break;
            if (limit >= 0 && into.size() >= limit)
                break;
            into.push_back(value_of(line));
        }
    }

    // 30 bytes of entry and 30 of password, each enciphered on its own.
    void pull_down(std::vector<PullDownEntry>& into)
    {
        while (!at_end()) {
            const platform::TextLine& line = lines_[next_++];
            if (is_blank(line.text))
                break;
            if (static_cast<int>(into.size()) >= max_pull_down_entries)
                continue;
            // An editor may have cut the trailing blanks of a line.
            QByteArray bytes = line.bytes;
            if (bytes.size() < 2 * pull_down_field_size)
                bytes.append(QByteArray(2 * pull_down_field_size - bytes.size(), ' '));
            const QByteArray entry = cipher_text(bytes.left(pull_down_field_size), key_);
            const QByteArray password = cipher_text(bytes.mid(pull_down_field_size), key_);
            into.push_back({trim_trailing_blanks(platform::decode_text_line(entry)),
                            trim_trailing_blanks(platform::decode_text_line(password))});
        }
    }

    // The lines are kept as bytes: a rewrite gives back exactly what was
    // read, whatever its encoding.
    void opaque_pens()
    {
        config_.opaque_pen_lines.push_back(lines_[next_ - 1].bytes);
        while (!at_end()) {
            const QString& line = lines_[next_++].text;
            if (line.startsWith(QLatin1Char('[')) || !line.left(6).toUpper().startsWith(QLatin1String("OPAQUE")))
                break;
            config_.opaque_pen_lines.push_back(lines_[next_ - 1].bytes);
            if (static_cast<int>(config_.OpaquePens.size()) >= max_opaque_pens)
                continue;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString number = equals < 0 ? QString() : trim_blanks(line.mid(equals + 1));
            config_.OpaquePens.push_back(text::number_at_start(number));
        }
    }

    std::vector<platform::TextLine> lines_;
    std::size_t next_ = 0;
    const IniContext& context_;
    QByteArray key_;
    SendixConfig config_;
};

// Flips the case of the first letter of a field. Used where a comparison
// ignores case anyway, to keep a stored form off a leading or all blank.
QByteArray with_first_letter_flipped(QByteArray field)
{
    for (char& c : field) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            break;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            break;
        }
    }
    return field;
}

// The master password compares without regard to case and outer blanks, so
// it may be written left-aligned and with the first letter's case flipped:
// that keeps its stored form from beginning with a blank, which the reader
// would trim away.
QByteArray stored_master_password(const QString& password, const QByteArray& key)
{
    if (password.isEmpty())
        return {};
    QByteArray plain = password.toUtf8();
    const QByteArray inner = plain.trimmed();
    if (!inner.isEmpty() && inner.size() < plain.size() && plain.front() == ' ') {
        qsizetype lead = 0;
        while (plain[lead] == ' ')
            ++lead;
        plain = plain.mid(lead) + QByteArray(lead, ' ');
    }
    QByteArray stored = cipher_text(plain, key);
    if (stored.startsWith(' '))
        stored = cipher_text(with_first_letter_flipped(plain), key);
    return stored;
}

QByteArray stored_pull_down_line(const PullDownEntry& e, const QByteArray& key)
{
    const QByteArray entry = cipher_text(pad_utf8(e.entry, pull_down_field_size), key);
    QByteArray password = cipher_text(pad_utf8(e.password, pull_down_field_size), key);
    // A blank line would end the section: passwords compare without regard
    // to case, so the password's first letter changes case instead.
    if (QByteArray(entry + password).trimmed().isEmpty())
        password = cipher_text(with_first_letter_flipped(pad_utf8(e.password, pull_down_field_size)), key);
    return entry + password;
}

QByteArray bool_text(bool value)
{
    return value ? "True" : "False";
}

}  // namespace

QString sendix_ini_path(const QString& program_folder)
{
    return platform::join_path(program_folder, QStringLiteral("Sendix.ini"));
}

bool is_true(const QString& value)
{
    if (value.startsWith(QLatin1String("-1")))
        return true;
    if (value.isEmpty())
        return false;
    const QChar first = value[0].toUpper();
    return first == QLatin1Char('Y') || first == QLatin1Char('T') || first == QLatin1Char('1');
}

SendixConfig parse_sendix_ini(const QByteArray& contents, const IniContext& context)
{
    return Reader(contents, context).read();
}

std::optional<SendixConfig> read_sendix_ini(const QString& path, const IniContext& context)
{
    // A FIFO, a device or a runaway file reads as no configuration at all.
    const platform::FileBytes file = platform::read_file_bytes(path, platform::config_file_cap);
    if (file.error != platform::TextFileError::None)
        return std::nullopt;
    return parse_sendix_ini(file.bytes, context);
}

QByteArray format_sendix_ini(const SendixConfig& c, const IniContext& context)
{
    const QByteArray key = context.cipher_key.toUtf8();
    QByteArray out;
    auto line = [&out](const QByteArray& text) {
        out += text;
        out += "\r\n";
    };
    auto entry = [&line](const char* name, const QString& value) { line(QByteArray(name) + '=' + value.toUtf8()); };

    line("[GENERAL]");
    for (const IniKey& k : ini_keys()) {
        switch (k.kind) {
        case IniKind::Switch:
            line(QByteArray(k.name) + '=' + bool_text(c.*k.flag));
            break;
        case IniKind::TrimmedText:
            entry(k.name, trim_blanks(c.*k.text));
            break;
        case IniKind::WhenRead:
            if (c.*k.flag)
                entry(k.name, trim_blanks(c.*k.text));
            break;
        case IniKind::Text:
        case IniKind::PenFile:
        case IniKind::Folder:
        case IniKind::UpperCase:
            entry(k.name, c.*k.text);
            break;
        case IniKind::MasterPassword: {
            QByteArray flags;
            for (bool f : {c.RequesterRequired, c.DistributionRequired, c.RequesterPullDown, c.DistributionPullDown})
                flags += f ? '1' : '0';
            line(QByteArray(k.name) + '=' + stored_master_password(c.MasterPassword, key) + flags);
            break;
        }
        }
        if (k.blank_line_after)
            line({});
    }

    // Sections are parted by one blank line; the last one ends without.
    bool first = true;
    for (const IniSection& s : ini_sections()) {
        if (s.kind == IniSectionKind::OpaquePens && c.opaque_pen_lines.isEmpty())
            continue;
        if (!first)
            line({});
        first = false;
        switch (s.kind) {
        case IniSectionKind::Printers:
            line(s.header);
            for (int n = 0; n < c.printer_count(); ++n) {
                const Printer& p = c.printers[static_cast<std::size_t>(n)];
                const QByteArray number = QByteArray::number(n);
                line("RequestDir" + number + '=' + pad_utf8(p.RequestDir, printer_text_size));
                line("StatusDir" + number + '=' + pad_utf8(p.StatusDir, printer_text_size));
                line("MachineType" + number + '=' + pad_utf8(p.MachineType, printer_text_size));
            }
            break;
        case IniSectionKind::Values: {
            line(s.header);
            const QStringList& values = c.*s.values;
            for (qsizetype n = 0; n < values.size(); ++n)
                line(s.entry_prefix + QByteArray::number(n) + '=' + values[n].toUtf8());
            break;
        }
        case IniSectionKind::PullDown:
            line(s.header);
            for (const PullDownEntry& e : c.*s.entries)
                line(stored_pull_down_line(e, key));
            break;
        case IniSectionKind::OpaquePens:
            // The header is among the lines kept as read.
            for (const QByteArray& l : c.opaque_pen_lines)
                line(l);
            break;
        }
    }
    return out;
}

bool write_sendix_ini(const QString& path, const SendixConfig& config, const IniContext& context)
{
    const QByteArray contents = format_sendix_ini(config, context);
    const std::string target = path.toStdString();
    // The site's file keeps the mode its administrator gave it.
    struct stat existing;
    const mode_t mode =
        ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~files::current_umask());
    return files::write_file_atomically(target, std::string_view(contents.constData(), contents.size()), mode).ok;
}

QString missing_config_message(const QString& path)
{
    return platform::load_string(platform::str::ConfigMissing) + QLatin1Char('\n') + path;
}

QString start_folder(const SendixConfig& config, const QString& program_folder)
{
    const QString& dir = config.LastDir;
    // "/" is short but a real folder: the root the user left the tree at.
    if (!config.has_last_dir || (dir.size() < 2 && dir != QLatin1String("/")))
        return program_folder;
    if (QFileInfo(dir).isDir())
        return dir;
    const QString home = QDir::homePath();
    if (!home.isEmpty() && QFileInfo(home).isDir())
        return home;
    return program_folder;
}

QString temp_folder(const SendixConfig& config, const QStringList& environment)
{
    const auto resolved = platform::resolve_environment_reference(trim_blanks(config.TempDir), environment,
                                                                  /*upper_case=*/false);
    QString folder = resolved ? trim_blanks(*resolved) : QString();
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.isEmpty() ? platform::user_temp_folder(environment) : folder;
}

QString recall_folder(const SendixConfig& config)
{
    const QString shared = trim_blanks(config.RecallDir);
    if (shared.isEmpty() || !platform::is_sticky_folder(shared))
        return config.RecallDir;
    return platform::own_folder(platform::join_path(shared, platform::login_name()));
}

std::optional<QString> default_text(const QString& raw, const QStringList& environment)
{
    return platform::resolve_environment_reference(raw, environment);
}

bool has_usable_pen(const SendixConfig& config)
{
    return !config.LastPen.isEmpty() && QFileInfo(config.LastPen).isFile();
}

}  // namespace sendix::config

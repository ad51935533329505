// The keys and sections of Sendix.ini, once: the reader looks a key or a
// section header up here, the writer walks both tables in their order, and
// SendixConfig takes its defaults from the key table. A new key is one row.
#pragma once

#include "sendix_config.h"

#include <QStringView>

#include <span>

namespace sendix::config {

enum class IniKind {
    Switch,          // bool: is_true() when read, "True" or "False" written
    Text,            // the trimmed value, written as held
    TrimmedText,     // as Text, written with its outer blanks trimmed
    PenFile,         // a bare name read is <program folder>/Pens/<name>.Pen
    Folder,          // one trailing "/" dropped when read; `flag` set
    UpperCase,       // upper-cased when read; an empty value gives the default
    WhenRead,        // as TrimmedText, `flag` set when read, written only then
    MasterPassword,  // MP: enciphered password and four flags (no member)
};

struct IniKey {
    const char* name;
    IniKind kind;
    bool SendixConfig::*flag;     // Switch: the value; Folder: set when read
    QString SendixConfig::*text;  // the text kinds
    const char* default_text;     // nullptr: empty text or false
    int default_string;           // >= 0: a string table entry instead
    bool blank_line_after;        // the writer's groups
};

enum class IniSectionKind {
    Printers,    // records of RequestDirN, StatusDirN, MachineTypeN
    Values,      // "<prefix>N=value" lines
    PullDown,    // enciphered entry and password, 30 bytes each
    OpaquePens,  // kept as read, written only when read
};

struct IniSection {
    const char* header;          // as written
    bool upper_case_header_too;  // the reader also takes it in capitals
    IniSectionKind kind;
    bool SendixConfig::*present;                        // set when the header is read, or nullptr
    QStringList SendixConfig::*values;                  // Values
    const char* entry_prefix;                           // Values
    int limit;                                          // Values: -1 for none
    std::vector<PullDownEntry> SendixConfig::*entries;  // PullDown
};

// The [GENERAL] keys in the writer's order.
std::span<const IniKey> ini_keys();
// The sections after [GENERAL], in the writer's order.
std::span<const IniSection> ini_sections();

// Exact names, case counts; nullptr for a key or header of no table.
const IniKey* find_ini_key(QStringView name);
const IniSection* find_ini_section(QStringView header);

// Every key's default into `config`.
void apply_ini_defaults(SendixConfig& config);

}  // namespace sendix::config

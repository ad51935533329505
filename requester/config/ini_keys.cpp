// The tables of Sendix.ini keys and sections.
#include "ini_keys.h"

#include "platform/string_table.h"

namespace sendix::config {
namespace {

using C = SendixConfig;

constexpr IniKey switch_key(const char* name, bool C::*flag, bool blank_after = false)
{
    return {name, IniKind::Switch, flag, nullptr, nullptr, -1, blank_after};
}

constexpr IniKey text_key(const char* name, IniKind kind, QString C::*text, bool blank_after = false,
                          const char* default_text = nullptr, int default_string = -1)
{
    return {name, kind, nullptr, text, default_text, default_string, blank_after};
}

constexpr bool blank = true;

const IniKey keys[] = {
    switch_key("MultipleRequests", &C::MultipleRequests),
    switch_key("LocalRequest", &C::LocalRequest),
    switch_key("DisplaySort", &C::DisplaySort),
    switch_key("SaveRequest", &C::SaveRequest, blank),
    text_key("LastPen", IniKind::PenFile, &C::LastPen),
    {"LastDir", IniKind::Folder, &C::has_last_dir, &C::LastDir, nullptr, -1, blank},
    text_key("DefaultRequester", IniKind::Text, &C::DefaultRequester),
    text_key("DefaultDistribution", IniKind::Text, &C::DefaultDistribution),
    text_key("DefaultDescription", IniKind::Text, &C::DefaultDescription),
    text_key("Prompt", IniKind::Text, &C::Prompt, false, nullptr, platform::str::DistributionLabel),
    text_key("RequesterPrompt", IniKind::Text, &C::RequesterPrompt, blank, nullptr, platform::str::RequesterLabel),
    text_key("TextSize", IniKind::TrimmedText, &C::TextSize, false, "0"),
    text_key("TextPos", IniKind::TrimmedText, &C::TextPos, blank, "0"),
    text_key("ExportExe", IniKind::Text, &C::ExportExe),
    text_key("ViewExe", IniKind::Text, &C::ViewExe),
    text_key("Raster2Tlc", IniKind::Text, &C::Raster2Tlc),
    text_key("Vector2Tlc", IniKind::Text, &C::Vector2Tlc),
    {"ConverterTimeLimit", IniKind::WhenRead, &C::has_converter_time_limit, &C::ConverterTimeLimit, nullptr, -1, blank},
    text_key("RecallDir", IniKind::TrimmedText, &C::RecallDir),
    text_key("TempDir", IniKind::TrimmedText, &C::TempDir, blank),
    text_key("MiniSize", IniKind::Text, &C::MiniSize),
    text_key("Units", IniKind::UpperCase, &C::Units, false, "ENGLISH"),
    text_key("AddHpglCmd", IniKind::Text, &C::AddHpglCmd),
    {"MP", IniKind::MasterPassword, nullptr, nullptr, nullptr, -1, blank},
};

// A Values row must name its list and entry prefix, a PullDown row its entries, since these are
// used unchecked. With max_output_types at 11, a twelfth [OutputTypes] line ends that section when
// read.
const IniSection sections[] = {
    {"[MultiplePrinters]", true, IniSectionKind::Printers, &C::has_printer_section, nullptr, nullptr, -1, nullptr},
    {"[ConvertTypes]", true, IniSectionKind::Values, &C::has_convert_types, &C::ConvertTypes, "Type", -1, nullptr},
    {"[PaperTypes]", true, IniSectionKind::Values, nullptr, &C::PaperTypes, "Paper", -1, nullptr},
    {"[PullDownDistribution]", false, IniSectionKind::PullDown, nullptr, nullptr, nullptr, -1,
     &C::PullDownDistribution},
    {"[PullDownRequester]", false, IniSectionKind::PullDown, nullptr, nullptr, nullptr, -1, &C::PullDownRequester},
    {"[OutputTypes]", true, IniSectionKind::Values, nullptr, &C::OutputTypes, "Type", max_output_types, nullptr},
    {"[OPAQUEPENS]", false, IniSectionKind::OpaquePens, nullptr, nullptr, nullptr, -1, nullptr},
};

}  // namespace

std::span<const IniKey> ini_keys()
{
    return keys;
}

std::span<const IniSection> ini_sections()
{
    return sections;
}

const IniKey* find_ini_key(QStringView name)
{
    for (const IniKey& key : keys) {
        if (name == QLatin1String(key.name))
            return &key;
    }
    return nullptr;
}

const IniSection* find_ini_section(QStringView header)
{
    for (const IniSection& section : sections) {
        const QLatin1String written(section.header);
        if (header == written)
            return &section;
        if (section.upper_case_header_too && header == QString(written).toUpper())
            return &section;
    }
    return nullptr;
}

void apply_ini_defaults(SendixConfig& config)
{
    for (const IniKey& key : keys) {
        if (key.flag)
            config.*key.flag = false;
        if (!key.text)
            continue;
        if (key.default_string >= 0)
            config.*key.text = platform::load_string(key.default_string);
        else
            config.*key.text = QString::fromLatin1(key.default_text);
    }
}

}  // namespace sendix::config

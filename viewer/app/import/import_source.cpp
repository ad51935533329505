// Telling scans and plots from TLC files and from anything else.
#include "viewer/app/import/import_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace corvina::import {

namespace {

bool starts_with(const std::string& head, const char* prefix)
{
    // compare() cuts the range to what head holds, so a file shorter than the prefix simply does
    // not match.
    return head.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string lower_extension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/plots.v2/sheet" has no extension, while
    // "/plots.v2/sheet.PLT" gives "plt".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// HP-GL begins with a command: two letters (IN, DF, SP, PU ...), after any
// blanks, an escape sequence or PJL ("\x1b%-12345X", "\x1bE").
bool looks_like_hpgl(const std::string& head)
{
    // Blanks and stray semicolons are skipped first, so " ;IN;SP1;" passes on "IN"; "in;" does
    // not, as only capitals count. An escape is accepted whatever follows it.
    std::size_t i = 0;
    while (i < head.size() && (std::isspace(static_cast<unsigned char>(head[i])) || head[i] == ';'))
        ++i;
    if (i < head.size() && head[i] == '\x1b')
        return true;
    return i + 1 < head.size() && std::isupper(static_cast<unsigned char>(head[i])) &&
           std::isupper(static_cast<unsigned char>(head[i + 1]));
}

}  // namespace

Source_Kind source_kind(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Source_Kind::other;
    std::string head(64, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to the bytes really read; otherwise the zeros filled in above would pass for contents of
    // a short file.
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (starts_with(head, "Quantrel Size "))
        return Source_Kind::tlc;
    // The TIFF marks contain a zero byte, so they are built with an explicit length; starts_with()
    // measures by strlen and would stop before it.
    if (head.compare(0, 4, std::string("II*\0", 4)) == 0 || head.compare(0, 4, std::string("MM\0*", 4)) == 0 ||
        starts_with(head, "\x89PNG"))
        return Source_Kind::scan;
    // The digits 1 to 6 cover the plain and binary forms of PBM, PGM and PPM; "P7" is not taken.
    if (head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6')
        return Source_Kind::scan;
    if (starts_with(head, "%PDF") || starts_with(head, "%!") || starts_with(head, "\xc5\xd0\xd3\xc6"))
        return Source_Kind::plot;
    // Both the extension and the first letters must agree, since two capitals alone would also
    // match a text beginning "README". Signatures were tested earlier, so a PNG named "a.plt" is
    // still a scan.
    const std::string extension = lower_extension(path);
    for (const char* plot : {"plt", "hpgl", "hgl", "hpg", "hp2", "gl2", "pen"})
        if (extension == plot && looks_like_hpgl(head))
            return Source_Kind::plot;
    return Source_Kind::other;
}

// Import_Job::start() takes the empty name as a sign that there is nothing to convert, so a new
// kind needs its case here too.
const char* converter_for(Source_Kind kind)
{
    switch (kind) {
    case Source_Kind::scan:
        return "raster2tlc";
    case Source_Kind::plot:
        return "vector2tlc";
    default:
        return "";
    }
}

}  // namespace corvina::import

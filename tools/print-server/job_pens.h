// The job's pen file as vector2tlc options: the widths and patterns, force
// pens, colours, borders and Calcomp values, read by position the way the
// requester's own conversions read a pen file, at the record's resolution.
#pragma once

#include <string>
#include <vector>

namespace spoold {

// Reads <job folder>/<job>.PEN (case ignored; a regular file, no link) and
// gives the converter's words for it. A missing file or one that does not
// begin with "[PenSettings]" gives no pen options (the converter's default
// pens). `dpi` (1 to 2400) is the resolution; 0 keeps the pen file's.
// `extra_command` (the site's AddHpglCmd) goes with the pen options, as the
// requester's conversions give it.
std::vector<std::string> pen_arguments(const std::string& job_folder, const std::string& job_name, int dpi,
                                       const std::string& extra_command = {});

// The same from the pen file's text.
std::vector<std::string> pen_arguments_of(const std::string& pen_text, int dpi, const std::string& extra_command = {});

}  // namespace spoold

// Turning a job's pen file into the vector converter's options.
#include "tools/print-server/job_pens.h"

#include "penfile/pen_items.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/job_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace spoold {

namespace {

// A pen file is 532 short lines; anything much larger is no pen file.
constexpr std::size_t most_pen_bytes = 1 << 20;

// Gives an empty text for a file that cannot be opened, is not regular or is too large; the caller
// does not tell these apart. O_NONBLOCK keeps the open from hanging on a named pipe.
std::string read_small_regular(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::string text;
    struct stat info;
    // Checked on the open descriptor, so the answer is about the very file that is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= most_pen_bytes) {
        char buffer[8192];
        // The limit is tested again while reading, because a file can grow after its size was
        // taken.
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= most_pen_bytes;)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Splits on white space only. Quotes have no special meaning, so an option value containing a
// space becomes two words.
void append_words(const std::string& text, std::vector<std::string>& words)
{
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
}

}  // namespace

std::vector<std::string> pen_arguments_of(const std::string& pen_text, int dpi, const std::string& extra_command)
{
    const std::vector<std::string_view> items = sendix::penfile::pen_file_items(pen_text);
    const sendix::penfile::PenItemValues values = sendix::penfile::read_pen_items(items);
    std::vector<std::string> words;
    // No words at all, not even those of the extra command, when the text is no pen file.
    if (!values.is_pen_file)
        return words;
    std::vector<std::string> pen_words;
    append_words(sendix::penfile::pen_options_text(values, extra_command), pen_words);
    for (std::size_t i = 0; i < pen_words.size(); ++i) {
        if (pen_words[i] == "-d" && i + 1 < pen_words.size()) {
            const long long own = values.resolution;
            // A dpi from 1 to 2400 wins over the pen file's own resolution. If neither is in that
            // range, the option is dropped with its value. For example, "-d 300" with a dpi of 600
            // becomes "-d 600".
            const long long use = dpi >= 1 && dpi <= 2400 ? dpi : own;
            if (use >= 1 && use <= 2400)
                words.insert(words.end(), {"-d", std::to_string(use)});
            // Steps over the old value, which would otherwise be passed on as a stray word.
            ++i;
        } else {
            words.push_back(pen_words[i]);
        }
    }
    append_words(sendix::penfile::border_options_text(values.borders), words);
    return words;
}

std::vector<std::string> pen_arguments(const std::string& job_folder, const std::string& job_name, int dpi,
                                       const std::string& extra_command)
{
    // The lookup returns the name as it is spelled in the folder, which is the one that must be
    // opened.
    const std::string name = find_name_ignoring_case(job_folder, job_name + ".PEN");
    if (name.empty())
        return {};
    return pen_arguments_of(read_small_regular(join(job_folder, name)), dpi, extra_command);
}

}  // namespace spoold

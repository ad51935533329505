// Splitting and reading the command line, and the usage message.
#include "command_line.h"

#include "platform/string_table.h"

#include <QFileInfo>

namespace sendix::startup {
namespace {

// Options begin with "-" or "/". Here "/" also begins every absolute path,
// so "/" marks an option only for a single word ("/S", "/DTW") that does not
// name an existing file: "/srv/scan.zor" is a path, never the scan option.
bool is_option(const QString& arg)
{
    // A dash marks an option even when a file of that name exists; such a file has to be given as
    // "./-name".
    if (arg.startsWith(QLatin1Char('-')))
        return true;
    if (!arg.startsWith(QLatin1Char('/')))
        return false;
    // For "/srv/scan.zor" the rest after the first slash holds another slash, so it is a path.
    // "/S" has none and is an option unless a regular file /S exists; a folder such as "/tmp" does
    // not count as a file and is taken as an option.
    return !arg.mid(1).contains(QLatin1Char('/')) && !QFileInfo(arg).isFile();
}

}  // namespace

QStringList split_command_line(const QString& text)
{
    // Quotes need not surround a whole argument: a "b c"d "" gives three arguments, a, b cd and an
    // empty one.
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool in_argument = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            in_argument = true;  // "" is an (empty) argument of its own
            continue;
        }
        // in_argument, not the text collected, tells whether an argument is open, so a run of
        // blanks adds nothing while "" still counts.
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (in_argument) {
                arguments.push_back(current);
                current.clear();
                in_argument = false;
                if (arguments.size() == max_arguments)
                    return arguments;
            }
            continue;
        }
        current += c;
        in_argument = true;
    }
    // The last argument has no separator after it and is stored here. An unclosed quote also ends
    // here, with its blanks kept in the argument.
    if (in_argument && arguments.size() < max_arguments)
        arguments.push_back(current);
    return arguments;
}

StartState parse_arguments(const QStringList& arguments)
{
    StartState state;
    // The cut comes before reading, so a /S in the twentieth place counts as having no scan file
    // even when a twenty-first argument follows.
    state.CommandArgs = arguments.mid(0, max_arguments);
    state.ArgCount = static_cast<int>(state.CommandArgs.size());
    for (int i = 0; i < state.ArgCount; ++i) {
        const QString& arg = state.CommandArgs[i];
        if (is_option(arg)) {
            // Only the first letter after the mark counts, in either case: "-s" and "/Scan" both
            // start scan mode, while "--scan" does not, as its second dash comes first.
            if (!arg.mid(1).toUpper().startsWith(QLatin1Char('S')))
                continue;  // every other option has no effect
            state.ScanMode = true;
            if (i + 1 >= state.ArgCount) {
                state.usage_error = true;
                return state;
            }
            // The next argument is taken whatever it looks like, and the index moves past it so it
            // is not read again. "/S a.zor b.lst" gives ScanFile a.zor and CommandFile b.lst.
            state.ScanFile = state.CommandArgs[++i];
        } else if (state.CommandFile.isEmpty()) {
            // The first non-empty name wins and later ones are dropped.
            state.CommandFile = arg;
        }
    }
    return state;
}

InfoRequest info_request(const QStringList& arguments)
{
    for (const QString& arg : arguments) {
        // These words are matched whole and with case, and the list is not cut to max_arguments
        // here.
        if (arg == QLatin1String("--version"))
            return InfoRequest::Version;
        if (arg == QLatin1String("--help"))
            return InfoRequest::Help;
        if (arg == QLatin1String("--make-site"))
            return InfoRequest::MakeSite;
    }
    return InfoRequest::None;
}

QString version_line()
{
    return QStringLiteral("sendix " TREVALON_VERSION);
}

QString usage_text()
{
    QString text;
    // Every number between the two ends is loaded, so the usage entries must stay consecutive.
    for (int id = platform::str::UsageFirstLine; id <= platform::str::UsageLastLine; ++id)
        text += platform::load_string(id) + QLatin1Char('\n');
    return text;
}

QString help_text()
{
    QString text = usage_text();
    // The third usage line is found by its loaded text, so reordering the entries changes which
    // line is replaced.
    text.replace(platform::load_string(platform::str::UsageFirstLine + 2),
                 QStringLiteral("  sendix [Options] [<file>]"));
    return text + QStringLiteral("\n"
                                 "  sendix --make-site SITE-FOLDER GROUP\n"
                                 "            makes the shared folders the site's Sendix.ini names,\n"
                                 "            for the users of GROUP\n"
                                 "  sendix --help | --version\n");
}

QString usage_message(const QString& error)
{
    return platform::load_string(platform::str::CommandLineError) + QLatin1Char(' ') + error + QStringLiteral("\n\n") +
           usage_text();
}

QString usage_title()
{
    return platform::load_string(platform::str::UsageTitle);
}

}  // namespace sendix::startup

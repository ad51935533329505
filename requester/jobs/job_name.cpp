// Job names: eight capital letters not yet taken in the request folder.
#include "jobs/job_name.h"

#include "jobs/job_strings.h"
#include "platform/string_table.h"

#include <QTime>

#include <filesystem>
#include <random>
#include <system_error>

namespace sendix::jobs {

namespace {

// Makes up pronounceable job names and tests them against the request folder until one is free.
// MakeJobName supplies the random numbers and the file-system probe, and make_job_name loops over
// candidates with them. Both are passed in as functions, so the loop itself touches neither a
// clock nor the disk.
constexpr char consonants[] = "BCDFGHJKLMNPQRSTVWXYZ";
constexpr char vowels[] = "AEIOU";

QChar pick(const char* alphabet, int size, double r)
{
    int index = static_cast<int>(r * size);
    if (index < 0)
        index = 0;
    if (index >= size)
        index = size - 1;
    return QChar::fromLatin1(alphabet[index]);
}

QString trim_trailing_blanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

}  // namespace

QString job_name_candidate(const std::function<double()>& random)
{
    QString name;
    for (int i = 0; i < 8; ++i) {
        if (i % 2 == 0)
            name += pick(consonants, 21, random());
        else
            name += pick(vowels, 5, random());
    }
    return name;
}

std::optional<QString> make_job_name(const QString& folder, const std::function<double()>& random,
                                     const ExistsProbe& exists, int attempts)
{
    const QString base = trim_trailing_blanks(folder);
    for (int i = 0; i < attempts; ++i) {
        const QString name = job_name_candidate(random);
        const auto found = exists(base, name);
        if (!found)
            return std::nullopt;
        if (!*found)
            return name;
    }
    return std::nullopt;
}

std::optional<bool> job_name_exists(const QString& folder, const QString& name)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::path(folder.toStdString()) / name.toStdString();
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (error)
        return std::nullopt;
    return true;
}

QString new_job_name(const QString& folder)
{
    // Seeded from the time of day like every other run, so two programs
    // started apart get different names.
    std::mt19937 engine(static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay()) ^
                        std::random_device{}());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto random = [&] { return unit(engine); };
    if (auto name = make_job_name(folder, random, job_name_exists))
        return *name;
    return platform::load_string(str::JobNameError);
}

QString job_name_for_folder(const QString& current, const QString& folder)
{
    if (!current.isEmpty() && current != platform::load_string(str::JobNameError)) {
        const auto found = job_name_exists(trim_trailing_blanks(folder), current);
        if (found && !*found)
            return current;
    }
    return new_job_name(folder);
}

}  // namespace sendix::jobs

// Fresh job names: eight capital letters that do not name anything in the
// request folder yet.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace sendix::jobs {

// One candidate: consonant, vowel, consonant, ... eight letters. `random`
// yields numbers in [0, 1).
QString job_name_candidate(const std::function<double()>& random);

// Whether folder/name exists; nothing when the test itself failed.
using ExistsProbe = std::function<std::optional<bool>(const QString& folder, const QString& name)>;

// The name that new_job_name gives, or nothing when the request folder cannot
// be tested (the caller shows its error text then). Gives up after
// `attempts` candidates that all exist, so a folder full of names cannot hang
// the program.
std::optional<QString> make_job_name(const QString& folder, const std::function<double()>& random,
                                     const ExistsProbe& exists, int attempts = 100000);

// The file-system probe: a file or folder of that name exists in the folder.
std::optional<bool> job_name_exists(const QString& folder, const QString& name);

// A fresh job name for the request folder, or the error text ("Error!!!")
// when the folder cannot be tested.
QString new_job_name(const QString& folder);

// The job name after the printer changed to one with request folder
// `folder`: `current` while nothing of that name is in the folder, else
// (or when the folder cannot be tested, or `current` is the error text) a
// fresh name, as at start.
QString job_name_for_folder(const QString& current, const QString& folder);

}  // namespace sendix::jobs

// `sendix --make-site SITE GROUP`: makes the shared folders a site's
// Sendix.ini names, with the modes that let many users of one group share
// them (docs/user-guide.md, "Setting up a site for many users").
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::startup {

struct SiteFolder {
    QString path;
    unsigned mode;  // with its set-group-id and sticky bits
};

// The folders of the site's Sendix.ini and their modes: each printer's
// request folder 2770 (the group writes jobs, the print server in the group
// takes them), its status folder 2775, the recent-job folder 1730 (each
// user keeps a folder of their own in it), LastDir 2775. `warnings` gets a
// line for a TempDir that names one folder for every user.
struct SitePlan {
    std::vector<SiteFolder> folders;
    QStringList warnings;
    QString error;  // the site's Sendix.ini could not be read
};
SitePlan plan_site(const QString& site_folder, const QStringList& environment, const QString& cipher_key);

// Makes the plan's folders (and their parents) and gives them the group and
// the mode; a line per folder on standard output, a message on standard
// error. The exit status: 0 done, 1 a folder or the group could not be used,
// 2 a wrong command line.
int make_site(const QStringList& arguments, const QStringList& environment, const QString& cipher_key);

}  // namespace sendix::startup

// Loading the site's printers and preparing their folders.
#include "tools/print-server/site.h"

#include "config/sendix_ini.h"
#include "tools/print-server/fs_ops.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace spoold {

namespace {

// Builds the table of printers from Sendix.ini and makes the folders each one needs. load_site()
// works on paths alone and creates nothing; prepare_printer() then checks one printer's folders on
// disk and creates those that are missing. Paths are made absolute and normalized as text, without
// resolving links, so that they can be compared and joined. The configuration path and the output
// folder start from the current directory, the request and status folders from the configuration's
// folder.
std::string absolute_clean(const std::string& path, const std::string& base)
{
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(base) / p;
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

}  // namespace

std::string safe_printer_name(const std::string& machine_type, int index)
{
    std::string name;
    for (char c : machine_type) {
        // Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        name += keep ? c : '_';
    }
    // Names of dots alone are replaced as well, since "." and ".." would lead to the output folder
    // itself or its parent.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos)
        name = "printer" + std::to_string(index);
    return name;
}

bool load_site(const std::string& config_path, const std::string& output_folder, Site& site, std::string& error)
{
    // The site is cleared first and filled along the way, so after a failure it may hold some of
    // the printers.
    site = Site{};
    site.config_path = absolute_clean(config_path, std::filesystem::current_path().string());
    site.config_folder = parent_folder(site.config_path);
    sendix::config::IniContext context;
    context.program_folder = QString::fromStdString(site.config_folder);
    const auto config = sendix::config::read_sendix_ini(QString::fromStdString(site.config_path), context);
    if (!config) {
        error = "cannot read the configuration " + site.config_path;
        return false;
    }
    site.vector2tlc = config->Vector2Tlc.trimmed().toStdString();
    site.raster2tlc = config->Raster2Tlc.trimmed().toStdString();
    site.add_hpgl_cmd = config->AddHpglCmd.trimmed().toStdString();
    const std::string output = absolute_clean(output_folder, std::filesystem::current_path().string());
    std::set<std::string> parents, names;
    for (int i = 0; i < config->printer_count(); ++i) {
        const sendix::config::Printer& p = config->printers[static_cast<std::size_t>(i)];
        Spool_Printer printer;
        // The index is the position in Sendix.ini's table, so it can be larger than the place in
        // site.printers when entries without a request folder are skipped.
        printer.index = i;
        printer.machine_type = p.MachineType.trimmed().toStdString();
        const std::string request = p.RequestDir.trimmed().toStdString();
        if (request.empty())
            continue;
        printer.request = absolute_clean(request, site.config_folder);
        // An empty StatusDir gives the configuration's folder itself.
        printer.status = absolute_clean(p.StatusDir.trimmed().toStdString(), site.config_folder);
        const std::string parent = parent_folder(printer.request);
        // The working folders are siblings of the request folder, so two printers with
        // /spool/a/Request and /spool/a/Inbox would share /spool/a/Printing and take up each
        // other's jobs.
        if (printer.request == "/" || !parents.insert(parent).second) {
            error = "the request folder " + printer.request +
                    " shares its parent folder with another printer's; give each printer a folder of its own";
            return false;
        }
        printer.printing = join(parent, "Printing");
        printer.printed = join(parent, "Printed");
        printer.rejected = join(parent, "Rejected");
        printer.stale = join(parent, "Stale");
        std::string name = safe_printer_name(printer.machine_type, i);
        // Different machine types can become the same name: "A 1" and "A/1" both give "A_1", and
        // the second printer is called "A_1-2".
        for (int n = 2; !names.insert(name).second; ++n)
            name = safe_printer_name(printer.machine_type, i) + "-" + std::to_string(n);
        printer.name = name;
        printer.output = join(output, name);
        site.printers.push_back(printer);
    }
    if (site.printers.empty()) {
        error = site.config_path + " names no printer with a request folder";
        return false;
    }
    return true;
}

bool prepare_printer(const Spool_Printer& printer, std::string& error)
{
    struct stat request, other;
    if (entry_kind(printer.request) != Entry_Kind::folder || ::stat(printer.request.c_str(), &request) != 0) {
        error = "the request folder " + printer.request + " does not exist (or is a link)";
        return false;
    }
    // The job folders in them are the users' own: they may look in.
    for (const std::string* folder : {&printer.printing, &printer.printed, &printer.rejected}) {
        if (!ensure_folder(*folder, &error, 0755))
            return false;
        // Jobs are claimed and finished by renaming, which cannot cross file systems. The device
        // is compared after the folder is made, so a failure here can leave new folders behind.
        if (::stat(folder->c_str(), &other) != 0 || other.st_dev != request.st_dev) {
            error = *folder + " is not on the request folder's file system: jobs could not be moved atomically";
            return false;
        }
    }
    std::error_code failed;
    // The error code keeps this call from throwing; the check of the folder after it decides. The
    // output folder may lie on another file system, as its device is not compared.
    std::filesystem::create_directories(printer.output, failed);
    if (entry_kind(printer.output) != Entry_Kind::folder) {
        error = "cannot create the output folder " + printer.output;
        return false;
    }
    return true;
}

}  // namespace spoold

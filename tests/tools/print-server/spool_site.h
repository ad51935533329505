// A throw-away demo site for the print server's tests: a Sendix.ini with one
// printer (or several), their request and status folders, job folders made with the
// requester's job writer, TLC files made in the test, and zor-spoold run as
// a process.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jobfile/job_file.h"
#include "tests/tools/convert/convert_fixtures.h"
#include "tools/convert/band_writer.h"
#include "tools/convert/program/failure.h"

namespace spool_test {

using namespace convert_test;

inline const std::string server = ZOR_SPOOLD_PROGRAM;

// One entry becomes one record in make_job(). `kind` goes into the record unchanged, so its
// default is a single blank and not an empty string.
struct Job_Entry {
    std::string file_name;  // the record's FileName
    std::string kind = " ";
    std::string path = {};  // the record's Path; default: /plots/<file_name>
};

class Spool_Site {
public:
    explicit Spool_Site(const std::string& name, int printers = 1) : scratch(name)
    {
        std::string table;
        for (in_use = 0; in_use < printers; ++in_use) {
            fs::create_directories(request());
            fs::create_directories(status());
            const std::string n = std::to_string(in_use);
            table += "RequestDir" + n + "=" + request().string() + "\r\nStatusDir" + n + "=" + status().string() +
                     "\r\nMachineType" + n + "=" + machine_type() + "\r\n";
            set_roll("36\" Bond roll, 212 ft left - Ready\r\n");
        }
        in_use = 0;
        write_bytes(scratch / "Sendix.ini", "[GENERAL]\r\nMultipleRequests=True\r\n\r\n[MultiplePrinters]\r\n" + table +
                                                "\r\n[ConvertTypes]\r\nType0=HPGL PLT V\r\nType1=TIFF TIF R\r\n\r\n");
    }

    Scratch scratch;
    // The printer the folders below and make_job are about (0 unless set).
    int in_use = 0;
    std::string machine_type() const { return in_use == 0 ? "4650" : "4650-" + std::to_string(in_use); }
    fs::path printer() const { return scratch / (in_use == 0 ? "Printers" : "Printers" + std::to_string(in_use)); }
    fs::path request() const { return printer() / "Request"; }
    fs::path status() const { return printer() / "Status"; }
    fs::path printed() const { return printer() / "Printed"; }
    fs::path rejected() const { return printer() / "Rejected"; }
    fs::path printing() const { return printer() / "Printing"; }
    fs::path stale() const { return printer() / "Stale"; }
    fs::path output() const { return scratch / "Output" / machine_type(); }
    fs::path log() const { return scratch / "Output" / "zor-spoold.log"; }
    fs::path job(const std::string& name) const { return request() / name; }

    void set_roll(const std::string& text) { write_bytes(status() / "RollInfo.Dat", text); }
    std::string roll() const { return file_bytes(status() / "RollInfo.Dat"); }

    // A TLC file of a drawing w x h at `density`.
    static void make_tlc(const fs::path& path, std::int32_t w, std::int32_t h, std::int32_t density = 200)
    {
        // The band writer runs inside the test process here, not in a child, so the test sets the
        // program name itself before using it.
        convert::set_program_name("print_server_test");
        fs::create_directories(path.parent_path());
        // The third argument is fixed, so two calls with the same size give the same picture.
        const Bitmap b = drawing(w, h, 7);
        convert::Tlc_Band_Writer writer(path.string(), {b.width, b.height, density, 0});
        // The whole bitmap goes in as a single band of b.height lines; finish() follows once all
        // the lines are in.
        writer.put_lines(b.bits.data(), b.height, b.line_bytes());
        writer.finish();
    }

    // Writes <job>/<job>.ZOR with one record per entry, through the
    // requester's job writer, and Done.Zor last when `done`.
    void make_job(const std::string& name, const std::vector<Job_Entry>& entries, bool done = true,
                  std::int16_t copies = 1, const std::string& record_job_name = "",
                  const std::function<void(sendix::jobfile::JobRecord&)>& edit = {})
    {
        fs::create_directories(job(name));
        std::vector<sendix::jobfile::JobRecord> records;
        for (const Job_Entry& e : entries) {
            sendix::jobfile::JobRecord r;
            r.JobName = record_job_name.empty() ? name : record_job_name;
            r.FileName = e.file_name;
            r.Path = e.path.empty() ? "/plots/" + e.file_name : e.path;
            r.Kind = e.kind;
            r.Scale = 100;
            r.Copies = copies;
            if (edit)
                edit(r);
            records.push_back(r);
        }
        const sendix::jobfile::JobFileResult written =
            sendix::jobfile::write_job_file((job(name) / (name + ".ZOR")).string(), records);
        ASSERT_TRUE(written.ok) << written.error;
        write_bytes(job(name) / (name + ".PEN"), "pens\r\n");
        if (done)
            write_bytes(job(name) / "Done.Zor", "Done!\r\n");
    }

    Run_Result serve(std::vector<std::string> extra = {"--once"}, const std::function<void(pid_t)>& during = {})
    {
        // The default gives `--config <ini> --once`. A caller's own list replaces `--once`, so it
        // must name that option again if it still wants it.
        std::vector<std::string> arguments{"--config", (scratch / "Sendix.ini").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run(server, arguments, scratch.folder, during);
    }

    // One run of the server that its test hook kills at `step`
    // (ZOR_SPOOLD_KILL_AT names the step).
    Run_Result serve_killed_at(const std::string& step)
    {
        ::setenv("ZOR_SPOOLD_KILL_AT", step.c_str(), 1);
        Run_Result result = serve();
        ::unsetenv("ZOR_SPOOLD_KILL_AT");
        return result;
    }

    std::vector<std::string> log_lines() const
    {
        // getline drops the line feed, and a final line feed adds no empty entry at the end.
        std::vector<std::string> lines;
        std::istringstream in(file_bytes(log()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static std::vector<std::string> names(const fs::path& folder)
    {
        // A missing folder gives an empty list, so a test can ask for one that was never made.
        // Names that begin with a dot are left out; subfolders are listed like files.
        std::vector<std::string> found;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string()[0] != '.')
                    found.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted to let tests compare them
        // with a fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }
};

// `pdfimages -list` of a PDF: the rows after the two header lines.
struct Pdf_Image {
    int width = 0;
    int height = 0;
    std::string encoding;
    int bits = 0;
};
// Reads the table by column position. Without any output from pdfimages the result is an empty
// list.
inline std::vector<Pdf_Image> pdf_images(const fs::path& pdf, const fs::path& scratch)
{
    const Run_Result listed = run("/usr/bin/pdfimages", {"-list", pdf.string()}, scratch);
    std::vector<Pdf_Image> images;
    std::istringstream in(listed.out);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string page, num, type, color, comp, interp;
        Pdf_Image image;
        // The fields are split at blanks and must be read in the order of the columns; whatever
        // follows the encoding stays unread.
        row >> page >> num >> type >> image.width >> image.height >> color >> comp >> image.bits >> image.encoding;
        // A row that ends early or has text where a number belongs puts the stream in a failed
        // state and is dropped.
        if (row)
            images.push_back(image);
    }
    return images;
}

// Every image of a PDF, decoded by pdfimages, in page order (PBM bytes).
inline std::vector<std::string> decoded_images(const fs::path& pdf, const fs::path& scratch)
{
    const fs::path folder = scratch / "decoded";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Run_Result r = run("/usr/bin/pdfimages", {pdf.string(), (folder / "i").string()}, scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << pdf;  // a damaged stream is only a message
    std::vector<std::string> images;
    for (const std::string& name : Spool_Site::names(folder))
        images.push_back(file_bytes(folder / name));
    return images;
}

}  // namespace spool_test

// Sending jobs to CUPS queues and following them to their end.
#include "tools/print-server/cups_output.h"

#include "tools/print-server/fs_ops.h"
#include "tools/print-server/job_document.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace spoold {

namespace {

// Closes the connection on every way out, which the many early returns of deliver rely on.
struct Http_Closer {
    void operator()(http_t* http) const { httpClose(http); }
};
// Meant for responses. Requests stay plain pointers because cupsDoRequest frees the one it is
// given.
struct Ipp_Deleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, Http_Closer>;
using Ipp = std::unique_ptr<ipp_t, Ipp_Deleter>;

// One connection per call: workers of different printers never share one,
// and libcups keeps its last error per thread.
Http connect(const std::string& server, std::string& error)
{
    std::string host = server.empty() ? cupsServer() : server;
    int port = ippPort();
    // A name that starts with a slash is the path of a local socket and has no port to split off.
    if (!host.empty() && host[0] != '/') {
        // The last colon starts a port only when nothing but digits follows it. "print:8631" gives
        // the host print and port 8631, while in "[::1]" a bracket follows the last colon, so the
        // host stays whole and the default port is used.
        const std::size_t colon = host.rfind(':');
        if (colon != std::string::npos && host.find(']', colon) == std::string::npos && colon + 1 < host.size() &&
            host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            port = std::atoi(host.c_str() + colon + 1);
            host.erase(colon);
        }
    }
    // The connection is blocking, is encrypted if the server asks for it, and is given up after 30
    // seconds.
    Http http(httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr));
    if (!http)
        error = "the print system cannot be reached at " + host + ": " + cupsLastErrorString();
    return http;
}

std::string printer_uri(const std::string& queue)
{
    // The URI only names the queue; the open connection decides which server gets the request, so
    // localhost stands here whatever server is set. Assembling it this way also encodes special
    // characters in the queue name.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    return uri;
}

std::string text_of(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    // The string belongs to the response, so the function returns a copy that outlives it. An
    // attribute that is missing or holds no text gives an empty string.
    const char* value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
}

// Empty when the queue takes jobs; else why not.
std::string queue_problem(http_t* http, const std::string& queue)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(queue).c_str());
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    // Tested before the general failure below, which would also catch it but with a less exact
    // message.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return "the CUPS queue " + queue + " does not exist";
    // Status codes up to this one are IPP's successes, including those where some attributes were
    // ignored; the errors lie above it.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return "the CUPS queue " + queue + " cannot be asked for its state: " + cupsLastErrorString();
    // A missing attribute gives 0, which is no printer state, so the queue is then not taken for
    // stopped.
    const int state = ippGetInteger(ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM), 0);
    ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    const std::string message = text_of(response.get(), "printer-state-message");
    const std::string why = message.empty() ? std::string() : ": " + message;
    // A stopped queue may still accept jobs, which would only wait in it, so both attributes are
    // looked at.
    if (state == IPP_PSTATE_STOPPED)
        return "the CUPS queue " + queue + " is stopped" + why;
    if (accepting && !ippGetBoolean(accepting, 0))
        return "the CUPS queue " + queue + " does not accept jobs" + why;
    return {};
}

// The state is an IPP job-state number and means something only when known is set.
struct Job_State {
    bool known = false;
    int state = 0;
    std::string message;
};

Job_State job_state(http_t* http, int id)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-state", "job-state-message", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    Job_State found;
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return found;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return found;
    found.known = true;
    found.state = ippGetInteger(state, 0);
    // The message is often empty; the first of the reason keywords then has to do.
    found.message = text_of(response.get(), "job-state-message");
    if (found.message.empty())
        found.message = text_of(response.get(), "job-state-reasons");
    return found;
}

bool terminal(int state)
{
    // IPP puts the ended states last: canceled is 7, aborted 8 and completed 9, so one comparison
    // finds them all.
    return state >= IPP_JSTATE_CANCELED;
}

// What is kept for a restart: which claimed folder, which CUPS job, and
// whether every document was sent.
struct Sent_Record {
    // Ties the record to one folder, so that a later job of the same name is not mistaken for the
    // one already sent.
    std::string folder_identity;
    int job_id = 0;
    // False when the record is first written, right after the CUPS job is created, and true once
    // its document is through.
    bool sent = false;
};

std::string record_path(const Spool_Printer& printer, const std::string& job)
{
    return join(printer.output, job_file_name(".cups-", job));
}

std::string folder_identity(const std::string& folder)
{
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0)
        return {};
    // Device and inode name the folder; the modification time, down to the nanosecond, tells apart
    // a new folder that was given a freed inode number. Adding or removing an entry in the folder
    // changes that time, and the record then no longer matches.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) +
           "." + std::to_string(info.st_mtim.tv_nsec);
}

bool read_record(const std::string& path, Sent_Record& record)
{
    // O_NOFOLLOW makes the open fail when a symbolic link lies at this name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[256];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    text[got] = '\0';
    std::istringstream in(text);
    int sent = 0;
    in >> record.folder_identity >> record.job_id >> sent;
    record.sent = sent != 0;
    // The stream is good only if all three fields were there and the last two were numbers. CUPS
    // job ids start at 1, so zero or less is no job.
    return static_cast<bool>(in) && record.job_id > 0;
}

// Written whole through the one atomic writer, in the server's own output folder.
bool write_record(const std::string& path, const Sent_Record& record, std::string& error)
{
    // One line with blanks between the fields, such as "2049:131:1700000000.5 42 1" for job 42
    // sent whole. The identity holds no blanks, so the stream operators can split it again.
    const std::string text =
        record.folder_identity + " " + std::to_string(record.job_id) + " " + (record.sent ? "1" : "0") + "\n";
    if (write_file_atomically(path, text, 0600))
        return true;
    error = "the CUPS job's record " + path + " cannot be written";
    return false;
}

bool send_file(http_t* http, const std::string& queue, int id, const std::string& path, const std::string& name,
               bool last, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "the page " + name + " cannot be read";
        return false;
    }
    // The continue status means the server is ready for the data. The last flag tells CUPS that no
    // further document follows, so it need not wait for more.
    bool ok =
        cupsStartDocument(http, queue.c_str(), id, name.c_str(), CUPS_FORMAT_PDF, last ? 1 : 0) == HTTP_STATUS_CONTINUE;
    char buffer[65536];
    for (ssize_t got; ok && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        ok = cupsWriteRequestData(http, buffer, static_cast<size_t>(got)) == HTTP_STATUS_CONTINUE;
    ::close(fd);
    // Finishing comes first in the condition so that it runs even after a failed write; the
    // earlier failure still counts.
    ok = cupsFinishDocument(http, queue.c_str()) == IPP_STATUS_OK && ok;
    if (!ok)
        error = "the page " + name + " could not be sent to " + queue + ": " + cupsLastErrorString();
    return ok;
}

Delivery held_for(std::string message)
{
    return {Delivery::State::held, std::move(message)};
}

}  // namespace

std::string cups_media(double width_inches, double length_inches)
{
    char text[64];
    // A width of 24 and a length of 36.5 give "Custom.24.00x36.50in", the form CUPS reads as a
    // custom size in inches.
    std::snprintf(text, sizeof text, "Custom.%.2fx%.2fin", width_inches, length_inches);
    return text;
}

std::string cups_job_name(const std::string& text)
{
    std::string name;
    for (unsigned char c : text)
        name += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    // IPP allows a name 255 bytes. If the byte at 255 continues a two-byte character, the cut
    // moves to 254 and the whole character goes, so the name stays valid UTF-8.
    if (name.size() > 255) {
        std::size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

Cups_Output::Cups_Output(std::map<std::string, std::string> queues, std::string server)
    : queues_(std::move(queues)), server_(std::move(server))
{
}

std::string Cups_Output::queue_of(const Spool_Printer& printer) const
{
    // A machine type without a queue gives an empty name, and held and deliver then return at once
    // without asking CUPS anything.
    const auto at = queues_.find(printer.machine_type);
    return at == queues_.end() ? std::string() : at->second;
}

std::string Cups_Output::held(const Spool_Printer& printer)
{
    const std::string queue = queue_of(printer);
    if (queue.empty())
        return {};
    std::string error;
    const Http http = connect(server_, error);
    // Either text is a reason to wait; an empty one means the queue takes jobs.
    return http ? queue_problem(http.get(), queue) : error;
}

Delivery Cups_Output::deliver(const Spool_Printer& printer, const std::string& job_folder, const std::string& job,
                              const std::string& work, const Print_Outcome& outcome, const std::function<bool()>& stop)
{
    // The work has three stages: look for a CUPS job that an earlier run left, else create and
    // fill a new one, then ask for its state until it has ended. The id stays 0 until there is a
    // job to follow.
    const std::string queue = queue_of(printer);
    if (queue.empty())
        return {};
    std::string error;
    const Http http = connect(server_, error);
    if (!http)
        return held_for(error);
    const std::string path = record_path(printer, job);
    Sent_Record record;
    record.folder_identity = folder_identity(job_folder);
    Sent_Record kept;
    int id = 0;
    // A record with another identity belongs to an earlier folder of the same name. It is ignored
    // here and replaced when the new job is recorded.
    if (read_record(path, kept) && kept.folder_identity == record.folder_identity) {
        // A run before this one sent the job: follow it rather than send it again.
        const Job_State state = job_state(http.get(), kept.job_id);
        // A job sent whole that completed or is still under way is followed. One that was
        // cancelled or aborted is sent anew. One that was not sent whole but is still open is
        // cancelled first, so that it does not stay beside its replacement.
        if (kept.sent && (!state.known || state.state == IPP_JSTATE_COMPLETED || !terminal(state.state)))
            id = kept.job_id;
        else if (state.known && !terminal(state.state))
            cupsCancelJob2(http.get(), queue.c_str(), kept.job_id, 0);
    }
    if (id == 0) {
        // Asked before the job is created, so a queue that takes no jobs leaves nothing to cancel.
        const std::string problem = queue_problem(http.get(), queue);
        if (!problem.empty())
            return held_for(problem);
        // The job gets one media size, so the largest width and the largest length are taken
        // separately: pages of 24 by 36 and 30 by 20 inches ask for 30 by 36.
        double width = 0;
        double length = 0;
        for (const Printed_Page& page : outcome.pages) {
            width = std::max(width, page.width_inches);
            length = std::max(length, page.length_inches);
        }
        cups_option_t* options = nullptr;
        int count = 0;
        // Each call may move the option array and returns the new count, so both are passed on.
        // The values are copied, so the temporary strings may go.
        count = cupsAddOption("copies", std::to_string(outcome.copies).c_str(), count, &options);
        count = cupsAddOption("collate", outcome.collate ? "true" : "false", count, &options);
        count = cupsAddOption("multiple-document-handling",
                              outcome.collate ? "separate-documents-collated-copies"
                                              : "separate-documents-uncollated-copies",
                              count, &options);
        count = cupsAddOption("media", cups_media(width, length).c_str(), count, &options);
        id = cupsCreateJob(http.get(), queue.c_str(), cups_job_name(outcome.title).c_str(), count, options);
        // Freed before the id is tested, so the return on failure leaks nothing.
        cupsFreeOptions(count, options);
        if (id <= 0)
            return held_for("the CUPS queue " + queue + " did not take the job: " + cupsLastErrorString());
        record.job_id = id;
        // The record is written before any page is sent. Without it a restart could not find this
        // CUPS job, so a job that cannot be recorded is cancelled.
        if (!write_record(path, record, error)) {
            cupsCancelJob2(http.get(), queue.c_str(), id, 0);
            return held_for(error);
        }
        // One document, so that the printer makes and collates the copies.
        std::vector<std::string> pages;
        for (const Printed_Page& page : outcome.pages)
            pages.push_back(join(work, page.pdf));
        // Lies beside the record under the same name with .pdf added, and is deleted after the
        // attempt whether or not sending worked.
        const std::string document = path + ".pdf";
        const bool sent = write_job_document(pages, document, error) &&
                          send_file(http.get(), queue, id, document, job + ".pdf", true, error);
        ::unlink(document.c_str());
        if (!sent) {
            // Otherwise the job would stay open in the queue, still waiting for its document.
            cupsCancelJob2(http.get(), queue.c_str(), id, 0);
            return held_for(error);
        }
        // From this write on, a restart follows the job instead of cancelling it and sending
        // again.
        record.sent = true;
        if (!write_record(path, record, error))
            return held_for(error);
    }
    // Follow the job to its end.
    for (;;) {
        const Job_State state = job_state(http.get(), id);
        if (!state.known) {
            // Forgotten by CUPS after it was sent whole: its history is gone
            // only once the job has ended.
            return {};
        }
        const std::string about =
            "the CUPS queue " + queue + " " + (state.state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted") +
            " the job (CUPS job " + std::to_string(id) + ")" + (state.message.empty() ? "" : ": " + state.message);
        // Must come before the test for ended states, which is true for a completed job as well.
        if (state.state == IPP_JSTATE_COMPLETED)
            return {};
        if (terminal(state.state))
            return {Delivery::State::failed, about};
        // An empty stop function is allowed and means the wait is not broken off. The CUPS job is
        // left alone, and its record lets the next run find it.
        if (stop && stop())
            return held_for("the server stops; CUPS job " + std::to_string(id) + " is followed again at start");
        if (state.state == IPP_JSTATE_PENDING || state.state == IPP_JSTATE_STOPPED) {
            // A queue stopped under the job: it waits there, and so does ours.
            const std::string problem = queue_problem(http.get(), queue);
            if (!problem.empty())
                return held_for(problem + "; CUPS job " + std::to_string(id) + " waits in it");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_milliseconds));
    }
}

void Cups_Output::committed(const Spool_Printer& printer, const std::string& job)
{
    // With the record gone, a later job of this name starts afresh. A printer without a queue has
    // no record, and then nothing happens.
    const std::string path = record_path(printer, job);
    if (::unlink(path.c_str()) == 0)
        sync_folder(printer.output);
}

}  // namespace spoold

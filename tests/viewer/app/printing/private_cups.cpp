// Private_Cups: cupsd in the foreground on a temp folder, stopped at the end.
#include "tests/viewer/app/printing/private_cups.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace corvina::printing::test {

namespace {

namespace fs = std::filesystem;

// The mode is set by an explicit chmod because the mode a stream creates a file with depends on
// the umask, and the backend scripts need their execute bit.
void write_file(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // mode changes.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// Passes PDF straight to the backend, so what arrives is exactly what Qt made.
const char* card_ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESTCARD.PPD"
*Manufacturer: "Trevalon"
*Product: "(Test Plotter)"
*ModelName: "Trevalon Test Plotter"
*ShortNickName: "Trevalon Test Plotter"
*NickName: "Trevalon Test Plotter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 200dpi
*Resolution 200dpi/200 dpi: "<</HWResolution[200 200]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Card4x6
*PageSize Card4x6/4 x 6 in: "<</PageSize[288 432]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Card4x6
*PageRegion Card4x6/4 x 6 in: "<</PageSize[288 432]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Card4x6
*ImageableArea Card4x6/4 x 6 in: "0 0 288 432"
*DefaultPaperDimension: Card4x6
*PaperDimension Card4x6/4 x 6 in: "288 432"
)ppd";

// CUPS calls a backend without arguments to list devices, and with five or six to print: the sixth
// names the document, otherwise it comes on standard input. The copy goes to a ".part" file and is
// renamed only when complete, so a test that polls for the final name never reads half a document.
const char* capture_backend = R"sh(#!/bin/sh
# Writes each job's document to the path after "capture:".
if [ $# -eq 0 ]; then echo 'file capture "Capture" "Capture to a file"'; exit 0; fi
out="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi && mv "$out.part" "$out"
)sh";

// The hold loop comes before the check for "cancel", so a test can put "cancel" in place while the
// job waits and then remove "hold". Exit status 5 tells the scheduler to cancel the job. The
// number n is the first without an .args file: two documents of job 7 become 7-1 and 7-2. The
// .args file is written first and the .pdf appears last by renaming, so whoever sees the .pdf can
// read both.
const char* collect_backend = R"sh(#!/bin/sh
# Keeps every document: <folder>/<job>-<n>.pdf, its arguments first in <job>-<n>.args.
if [ $# -eq 0 ]; then echo 'file collect "Collect" "Keep every document"'; exit 0; fi
dir="${DEVICE_URI#collect:}"
while [ -e "$dir/hold" ]; do sleep 0.1; done
if [ -e "$dir/cancel" ]; then echo "ERROR: cancelled by the test" >&2; exit 5; fi
n=1
while [ -e "$dir/$1-$n.args" ]; do n=$((n + 1)); done
printf 'title=%s\ncopies=%s\noptions=%s\n' "$3" "$4" "$5" > "$dir/$1-$n.args"
if [ $# -ge 6 ]; then cat "$6" > "$dir/$1-$n.part"; else cat > "$dir/$1-$n.part"; fi && mv "$dir/$1-$n.part" "$dir/$1-$n.pdf"
)sh";

}  // namespace

// std::system returns a wait status, which has to be decoded. A shell ended by a signal gives -1,
// which no exit status can be, so a comparison with 0 counts it as failure.
int run_shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every early return leaves pid_ without a positive value and why_not_ filled, so running() is
// false and the reason is known. Only the return while the scheduler answers keeps pid_.
Private_Cups::Private_Cups()
{
    if (::access("/usr/sbin/cupsd", X_OK) != 0 || ::access("/usr/sbin/lpadmin", X_OK) != 0) {
        why_not_ = "cupsd or lpadmin is not installed (cups-daemon, cups-client)";
        skipped_ = true;
        return;
    }
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/corvina-cups-XXXXXX";
    if (!::mkdtemp(name)) {
        why_not_ = "no temp folder";
        return;
    }
    // Set only once the folder exists: the destructor takes an empty folder_ to mean that there is
    // nothing to remove.
    folder_ = name;
    // The scheduler runs its backend as the lp user, which must reach in.
    ::chmod(folder_.c_str(), 0755);
    // Parents are listed beside their children ("bin" before "bin/backend") so that each level
    // gets its own chmod, whatever the umask.
    for (const char* sub :
         {"conf", "spool", "tmp", "cache", "state", "log", "bin", "bin/backend", "bin/filter", "out"}) {
        fs::create_directories(folder_ + "/" + sub);
        ::chmod((folder_ + "/" + sub).c_str(), 0755);
    }
    ::chmod((folder_ + "/out").c_str(), 0777);
    std::error_code ignored;
    // ServerBin below points at our own bin, where the scheduler looks for its helper programs.
    // The link lends it the system's daemon folder, while the backends are ours alone.
    fs::create_symlink("/usr/lib/cups/daemon", folder_ + "/bin/daemon", ignored);
    // Without execute for group and others the scheduler runs a backend as
    // itself rather than as the lp user, whose way into this folder may be
    // barred (a "/" of mode 0700, as a fresh chroot has, ends its exec with
    // EACCES, which the scheduler logs as status 113).
    write_file(folder_ + "/bin/backend/capture", capture_backend, 0700);
    write_file(folder_ + "/bin/backend/collect", collect_backend, 0700);
    write_file(folder_ + "/card.ppd", card_ppd);
    // A local socket's path must fit in about 108 bytes on Linux; this one has 34 characters,
    // which a longer temp folder name would add to.
    socket_ = folder_ + "/cups.sock";
    // The socket is the only Listen line, so no network port is opened. No authentication and a
    // policy without any deny let lpadmin change queues without a password.
    write_file(folder_ + "/conf/cupsd.conf", "Listen " + socket_ +
                                                 "\nServerName localhost\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                                 "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n"
                                                 "</Location>\n<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                                 "</Limit>\n</Policy>\n");
    // Spool, cache, state and logs all go below folder_, so the system's own scheduler and queues
    // stay untouched; only DataDir is shared.
    write_file(folder_ + "/conf/cups-files.conf",
               "ServerRoot " + folder_ + "/conf\nRequestRoot " + folder_ + "/spool\nTempDir " + folder_ +
                   "/tmp\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ + "/state\nErrorLog " + folder_ +
                   "/log/error_log\nAccessLog " + folder_ + "/log/access_log\nPageLog " + folder_ +
                   "/log/page_log\nPrintcap " + folder_ + "/state/printcap\nServerBin " + folder_ +
                   "/bin\nDataDir /usr/share/cups\n");
    // Both paths are built before the fork, so that the child allocates no memory between fork and
    // exec, which could deadlock if another thread held the allocator's lock.
    const std::string conf = folder_ + "/conf/cupsd.conf";
    const std::string files = folder_ + "/conf/cups-files.conf";
    // The child gets its own process group, so a Ctrl-C at the terminal does not reach it. With -f
    // cupsd stays in the foreground, which makes pid_ the scheduler itself and not a launcher that
    // exits. If exec fails, _exit leaves without running the test program's exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        why_not_ = "cannot start cupsd";
        return;
    }
    // Up when lpstat reaches it. A loaded machine may take long to start it;
    // the limit only stops a scheduler that never answers.
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        // WNOHANG gives 0 while the child runs. A child that has ended, also one whose exec failed
        // with 127, is reaped here, and pid_ must then be cleared: the system may give the number
        // to another process, which the destructor would signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_not_ = "cupsd ended at once; see " + folder_ + "/log/error_log";
            return;
        }
        // lpstat ends with 0 either way; only its words tell.
        if (run_shell("CUPS_SERVER='" + socket_ + "' lpstat -r 2>/dev/null | grep -q '^scheduler is running'") == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    why_not_ = "cupsd did not answer on " + socket_;
}

// The scheduler is stopped and waited for before its folder goes, or it could still write there
// during the removal.
Private_Cups::~Private_Cups()
{
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        // The overload with an error code keeps a failed removal from throwing out of a
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

// The CUPS_SERVER prefix holds for one simple command only. In "a; b" the second would talk to the
// system's scheduler.
bool Private_Cups::run_tool(const std::string& command) const
{
    return run_shell("CUPS_SERVER='" + socket_ + "' " + command + " >/dev/null 2>&1") == 0;
}

// Here -E comes after -p, where it enables the queue and lets it accept jobs; before -p it would
// ask for encryption. The name goes unquoted into the shell line and the device URI, so it must be
// free of blanks and shell characters.
bool Private_Cups::add_queue(const std::string& name, bool make_default)
{
    if (!run_tool("lpadmin -p " + name + " -E -v capture:" + output_of(name) + " -P " + folder_ + "/card.ppd"))
        return false;
    return !make_default || run_tool("lpadmin -d " + name);
}

// The folder must exist before the first job, as the backend script does not create it.
bool Private_Cups::add_collecting_queue(const std::string& name)
{
    fs::create_directories(collected(name));
    ::chmod(collected(name).c_str(), 0777);
    return run_tool("lpadmin -p " + name + " -E -v collect:" + collected(name) + " -P " + folder_ + "/card.ppd");
}

bool Private_Cups::remove_queue(const std::string& name)
{
    return run_tool("lpadmin -x " + name);
}

// A document left by an earlier job on the same name ends the wait at once, so it must be removed
// before the next print.
bool Private_Cups::wait_for_output(const std::string& name) const
{
    // grep succeeds on any line at all, so status 0 means that a job is still unfinished.
    const std::string unfinished = "CUPS_SERVER='" + socket_ + "' lpstat -o " + name + " 2>/dev/null | grep -q .";
    // 1200 rounds of 100 ms make the two minutes. lpstat runs only in every tenth round, first
    // after about 0.9 s. The file is looked for once more after it, since the document may have
    // arrived between the two checks.
    for (int i = 0; i < 1200; ++i) {
        if (fs::exists(output_of(name)))
            return true;
        // The backend writes the document before it ends, and the job ends
        // after its backend: no unfinished job and still no document means
        // none will come.
        if (i % 10 == 9 && run_shell(unfinished) != 0)
            return fs::exists(output_of(name));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string Private_Cups::diagnosis() const
{
    const std::string out = folder_ + "/diagnosis.txt";
    // The braces send the output and errors of both commands into one file. Log lines begin with
    // their level's letter, so E and W pick errors and warnings.
    run_shell("{ CUPS_SERVER='" + socket_ + "' lpstat -l -p -o; grep '^[EW]' '" + folder_ +
              "/log/error_log' | tail -n 20; } >'" + out + "' 2>&1");
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace corvina::printing::test

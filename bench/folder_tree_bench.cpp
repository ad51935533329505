// How the requester's window fares with its folder tree: how late it answers
// while the tree opens a folder of 10 000 files, and how much of the window's
// thread the tree takes while a writer churns the files of a folder it lists.
// The folder tree beside a stock QFileSystemModel tree (default icon
// provider) in the same run, each side in its own process; lateness is the
// delay of events posted every 10 ms from another thread.
#include "bench/measured_run.h"
#include "selection/folder_tree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int open_file_count = 10000;
constexpr int open_watch_ms = 4000;
constexpr int churn_file_count = 5000;
constexpr int churn_settle_ms = 1500;
constexpr int churn_watch_ms = 5000;
constexpr auto churn_step = std::chrono::milliseconds(2);

// A plot folder as sites have them: names with and without extensions, so
// a type guess from the name alone is not always possible.
bool make_files(const QDir& dir, const QString& prefix, int count, int padding)
{
    const char* extensions[] = {"", ".plt", ".tif", ".000", ".dat"};
    QByteArray contents = "IN;SP1;PU0,0;PD1000,0,1000,1000;";
    contents += QByteArray(padding, ' ');
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(
            prefix + QStringLiteral("%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(extensions[i % 5]))));
        if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
            return false;
    }
    return true;
}

// plots/: 10 000 files and archive/2026 below it, opened by the first
// measurement; spool/: 5 000 files beside three folders, churned by the
// second, as a print server's request folder is while jobs are written.
bool make_site(const QString& root)
{
    QDir dir(root);
    if (!dir.mkpath(QStringLiteral("plots/archive/2026")) ||
        !make_files(QDir(dir.filePath("plots")), "P", open_file_count, 8192))
        return false;
    for (const char* sub : {"spool/hold", "spool/done/2026", "spool/failed"}) {
        if (!dir.mkpath(QString::fromLatin1(sub)))
            return false;
    }
    return make_files(QDir(dir.filePath("spool")), "J", churn_file_count, 256);
}

QString start_folder(const QString& root, bool churn)
{
    return QDir(root).filePath(churn ? QStringLiteral("spool/done/2026") : QStringLiteral("plots/archive/2026"));
}

// An event posted from another thread carries its posting time; the delay
// until the window's thread handles it is what a click would wait.
class Probe : public QObject {
public:
    static constexpr QEvent::Type kind = QEvent::User;
    struct Posted : QEvent {
        explicit Posted(std::chrono::steady_clock::time_point at) : QEvent(kind), at(at) { }
        std::chrono::steady_clock::time_point at;
    };
    bool event(QEvent* e) override
    {
        if (e->type() != kind)
            return QObject::event(e);
        const auto delay = std::chrono::steady_clock::now() - static_cast<Posted*>(e)->at;
        if (recording)
            delays_ms.push_back(std::chrono::duration<double, std::milli>(delay).count());
        return true;
    }
    bool recording = true;
    std::vector<double> delays_ms;
};

double cpu_ms(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One side in this process: "tree" or "stock", "open" or "churn". Prints
// the worst and 99th-percentile delay, then the window thread's and the
// whole process's CPU time over the watched span.
int measure(const char* which, bool churn, const QString& root)
{
    QWidget* view = nullptr;
    const QString start = start_folder(root, churn);
    sendix::selection::FolderTree* tree = nullptr;
    QTreeView* stock = nullptr;
    if (std::strcmp(which, "tree") == 0) {
        tree = new sendix::selection::FolderTree;
        view = tree;
    } else {
        stock = new QTreeView;
        auto* model = new QFileSystemModel(stock);
        model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        model->setRootPath(QDir::rootPath());
        stock->setModel(model);
        view = stock;
    }
    view->resize(300, 600);
    view->show();

    Probe probe;
    // Under churn only the steady state counts, not the first listing.
    probe.recording = !churn;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        while (!done) {
            QCoreApplication::postEvent(&probe, new Probe::Posted(std::chrono::steady_clock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QTimer::singleShot(50, view, [&] {
        if (tree) {
            tree->set_path(start);
        } else {
            auto* model = static_cast<QFileSystemModel*>(stock->model());
            const QModelIndex index = model->index(start);
            for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                stock->expand(p);
            stock->setCurrentIndex(index);
            stock->scrollTo(index);
        }
    });
    double thread_start = 0, process_start = 0, thread_cpu = 0, process_cpu = 0, span_ms = 0;
    std::chrono::steady_clock::time_point span_start;
    if (churn) {
        QTimer::singleShot(churn_settle_ms, qApp, [&] {
            probe.recording = true;
            thread_start = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
            process_start = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
            span_start = std::chrono::steady_clock::now();
        });
        QTimer::singleShot(churn_settle_ms + churn_watch_ms, qApp, [&] {
            thread_cpu = cpu_ms(CLOCK_THREAD_CPUTIME_ID) - thread_start;
            process_cpu = cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - process_start;
            span_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - span_start).count();
            QCoreApplication::quit();
        });
    } else {
        QTimer::singleShot(open_watch_ms, qApp, &QCoreApplication::quit);
    }
    qApp->exec();
    done = true;
    poster.join();
    QCoreApplication::sendPostedEvents(&probe);

    std::vector<double> d = probe.delays_ms;
    std::sort(d.begin(), d.end());
    const double worst = d.empty() ? 0 : d.back();
    const double p99 = d.empty() ? 0 : d[d.size() * 99 / 100];
    std::printf("%s %.1f %.1f %.1f %.1f %.1f\n", which, worst, p99, thread_cpu, process_cpu, span_ms);
    delete view;
    return 0;
}

// Creates, touches and deletes files of the folder every couple of
// milliseconds, as jobs being written do, until told to stop.
class Churn {
public:
    explicit Churn(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Churn()
    {
        stop_ = true;
        thread_.join();
    }
    long changes() const { return changes_; }

private:
    std::string name(const char* prefix, long n) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "/%s%05ld", prefix, n);
        return folder_.toStdString() + text;
    }
    void run()
    {
        std::deque<long> made;
        long next = 0;
        while (!stop_) {
            const std::string fresh = name("W", next);
            const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "IN;SP1;", 7);
                ::close(fd);
                made.push_back(next);
            }
            ++next;
            // An existing plot file has its time stamp renewed.
            const std::string old = name("J", next % churn_file_count);
            ::utimensat(AT_FDCWD, old.c_str(), nullptr, 0);
            if (made.size() > 50) {
                ::unlink(name("W", made.front()).c_str());
                made.pop_front();
            }
            changes_ += 3;
            std::this_thread::sleep_for(churn_step);
        }
        for (long n : made)
            ::unlink(name("W", n).c_str());
    }
    QByteArray folder_;
    std::atomic<bool> stop_{false};
    std::atomic<long> changes_{0};
    std::thread thread_;
};

struct Result {
    bool ok = false;
    double worst_ms = 0, p99_ms = 0, thread_cpu_ms = 0, process_cpu_ms = 0, span_ms = 0;
};

// Each side in a fresh process, so neither inherits the other's caches.
Result run_side(const char* self, const char* which, const char* mode, const QString& root)
{
    const bench::Output output = bench::run_output({self, which, mode, QFile::encodeName(root).toStdString()});
    if (!output.ok)
        return {};
    const char* text = output.text.c_str();
    Result r;
    char name[32];
    r.ok = std::sscanf(text, "%31s %lf %lf %lf %lf %lf", name, &r.worst_ms, &r.p99_ms, &r.thread_cpu_ms,
                       &r.process_cpu_ms, &r.span_ms) == 6;
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4) {
        QApplication app(argc, argv);
        return measure(argv[1], std::strcmp(argv[2], "churn") == 0, QFile::decodeName(argv[3]));
    }
    QTemporaryDir site;
    if (!site.isValid() || !make_site(site.path())) {
        std::fprintf(stderr, "cannot make the site folder\n");
        return 1;
    }
    std::printf("event delay while the tree opens a folder of %d files (%d s watched)\n", open_file_count,
                open_watch_ms / 1000);
    const Result stock = run_side(argv[0], "stock", "open", site.path());
    const Result tree = run_side(argv[0], "tree", "open", site.path());
    if (!stock.ok || !tree.ok) {
        std::fprintf(stderr, "a measured run failed\n");
        return 1;
    }
    std::printf("%-28s worst %8.1f ms  p99 %8.1f ms\n", "stock QFileSystemModel tree", stock.worst_ms, stock.p99_ms);
    std::printf("%-28s worst %8.1f ms  p99 %8.1f ms\n", "FolderTree", tree.worst_ms, tree.p99_ms);
    std::printf("ratio worst stock/FolderTree %.1f; goal: FolderTree worst under 100 ms: %s\n\n",
                stock.worst_ms / std::max(tree.worst_ms, 0.1), tree.worst_ms < 100 ? "met" : "NOT met");

    std::printf("a listed folder of %d files churned every %lld ms (%d s watched)\n", churn_file_count,
                static_cast<long long>(churn_step.count()), churn_watch_ms / 1000);
    const QString spool = QDir(site.path()).filePath(QStringLiteral("spool"));
    Result churned[2];
    long changes[2] = {};
    const char* sides[2] = {"stock", "tree"};
    for (int i = 0; i < 2; ++i) {
        Churn writer(spool);
        churned[i] = run_side(argv[0], sides[i], "churn", site.path());
        changes[i] = writer.changes();
        if (!churned[i].ok) {
            std::fprintf(stderr, "a measured run failed\n");
            return 1;
        }
    }
    const char* labels[2] = {"stock QFileSystemModel tree", "FolderTree"};
    for (int i = 0; i < 2; ++i) {
        const double span = std::max(churned[i].span_ms, 1.0);
        std::printf("%-28s window thread %7.1f ms CPU (%3.0f %% of a core)  process %7.1f ms CPU"
                    "  worst %7.1f ms  p99 %6.1f ms  (%ld changes)\n",
                    labels[i], churned[i].thread_cpu_ms, 100 * churned[i].thread_cpu_ms / span,
                    churned[i].process_cpu_ms, churned[i].worst_ms, churned[i].p99_ms, changes[i]);
    }
    std::printf("ratio window thread CPU stock/FolderTree %.1f, process CPU %.1f\n",
                churned[0].thread_cpu_ms / std::max(churned[1].thread_cpu_ms, 0.1),
                churned[0].process_cpu_ms / std::max(churned[1].process_cpu_ms, 0.1));
    return 0;
}

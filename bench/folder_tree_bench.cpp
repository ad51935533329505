// How long the requester's window takes to answer while its folder tree
// opens a folder of 10 000 files: the folder tree beside a stock
// QFileSystemModel tree (default icon provider) in the same run, each in
// its own process, measured by the delay of events posted every 10 ms.
#include "selection/folder_tree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int file_count = 10000;
constexpr int watch_ms = 4000;

// A plot folder as sites have them: names with and without extensions, so
// a type guess from the name alone is not always possible.
bool make_site(const QString& root)
{
    QDir dir(root);
    if (!dir.mkpath(QStringLiteral("plots/archive/2026")))
        return false;
    const char* extensions[] = {"", ".plt", ".tif", ".000", ".dat"};
    QByteArray contents = "IN;SP1;PU0,0;PD1000,0,1000,1000;";
    contents += QByteArray(8192, ' ');
    for (int i = 0; i < file_count; ++i) {
        QFile f(dir.filePath(QStringLiteral("plots/P%1%2").arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(QLatin1String(extensions[i % 5]))));
        if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
            return false;
    }
    return true;
}

// An event posted from another thread carries its posting time; the delay
// until the window's thread handles it is what a click would wait.
class Probe : public QObject {
public:
    static constexpr QEvent::Type kind = QEvent::User;
    struct Posted : QEvent {
        explicit Posted(std::chrono::steady_clock::time_point at) : QEvent(kind), at(at) {}
        std::chrono::steady_clock::time_point at;
    };
    bool event(QEvent* e) override
    {
        if (e->type() != kind)
            return QObject::event(e);
        const auto delay = std::chrono::steady_clock::now() - static_cast<Posted*>(e)->at;
        delays_ms.push_back(std::chrono::duration<double, std::milli>(delay).count());
        return true;
    }
    std::vector<double> delays_ms;
};

int measure(const char* which, const QString& root)
{
    QWidget* view = nullptr;
    const QString start = QDir(root).filePath(QStringLiteral("plots/archive/2026"));
    sendix::FolderTree* tree = nullptr;
    QTreeView* stock = nullptr;
    if (std::strcmp(which, "tree") == 0) {
        tree = new sendix::FolderTree;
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
    QTimer::singleShot(watch_ms, qApp, &QCoreApplication::quit);
    qApp->exec();
    done = true;
    poster.join();
    QCoreApplication::sendPostedEvents(&probe);

    std::vector<double> d = probe.delays_ms;
    std::sort(d.begin(), d.end());
    const double worst = d.empty() ? 0 : d.back();
    const double p99 = d.empty() ? 0 : d[d.size() * 99 / 100];
    std::printf("%s %.1f %.1f\n", which, worst, p99);
    delete view;
    return 0;
}

struct Result {
    bool ok = false;
    double worst_ms = 0, p99_ms = 0;
};

// Each side in a fresh process, so neither inherits the other's caches.
Result run_side(const char* self, const char* which, const QString& root)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const QByteArray root_arg = QFile::encodeName(root);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(which), const_cast<char*>(root_arg.constData()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[256] = {};
    ssize_t got = 0, total = 0;
    while (spawned == 0 && total < ssize_t(sizeof text) - 1
           && (got = read(out[0], text + total, sizeof text - 1 - total)) > 0)
        total += got;
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    Result r;
    char name[32];
    r.ok = std::sscanf(text, "%31s %lf %lf", name, &r.worst_ms, &r.p99_ms) == 3;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3) {
        QApplication app(argc, argv);
        return measure(argv[1], QFile::decodeName(argv[2]));
    }
    QTemporaryDir site;
    if (!site.isValid() || !make_site(site.path())) {
        std::fprintf(stderr, "cannot make the site folder\n");
        return 1;
    }
    std::printf("event delay while the tree opens a folder of %d files (%d s watched)\n", file_count,
                watch_ms / 1000);
    const Result stock = run_side(argv[0], "stock", site.path());
    const Result tree = run_side(argv[0], "tree", site.path());
    if (!stock.ok || !tree.ok) {
        std::fprintf(stderr, "a measured run failed\n");
        return 1;
    }
    std::printf("%-28s worst %8.1f ms  p99 %8.1f ms\n", "stock QFileSystemModel tree", stock.worst_ms, stock.p99_ms);
    std::printf("%-28s worst %8.1f ms  p99 %8.1f ms\n", "FolderTree", tree.worst_ms, tree.p99_ms);
    std::printf("ratio worst stock/FolderTree %.1f; goal: FolderTree worst under 100 ms: %s\n",
                stock.worst_ms / std::max(tree.worst_ms, 0.1), tree.worst_ms < 100 ? "met" : "NOT met");
    return 0;
}

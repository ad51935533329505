// Start-up, exit and the program's entry.
#include "viewer/app/app/corvina_app.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <sys/resource.h>

#include "viewer/app/display/temp_files.h"
#include "viewer/app/settings/list_file.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/settings/vornell_ini.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/frames/toolbar_icons.h"
#include "viewer/app/printing/print_commands.h"
#include "viewer/app/views/corvina_view.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace corvina::app {

namespace {

bool ending = false;

// Engine and allocator errors end the program with the code as exit status;
// the user is told why first. Painting stops before the box's event loop
// runs, so nothing reenters the engine that just failed.
[[noreturn]] void corvina_error_handler(const char* message, int code)
{
    if (!ending) {
        ending = true;
        const char* reason = support::error_text(code);
        QString text = QString::fromLocal8Bit(message ? message : "The viewer met an error.");
        if (reason)
            text += QStringLiteral("\n%1").arg(QString::fromLocal8Bit(reason));
        views::stop_displays();
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->setUpdatesEnabled(false);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Corvina"), text, QMessageBox::Ok);
        box.exec();
    }
    support::viewer_error_handler(message, code);
}

}  // namespace

CCorvinaApp::CCorvinaApp(bool dump_blocks_at_exit) : dump_blocks_at_exit_(dump_blocks_at_exit) { }

CCorvinaApp::~CCorvinaApp()
{
    exit_instance();
}

bool CCorvinaApp::init_instance(const settings::Command_Line& line)
{
    // The recent-file list (4 entries) is kept by the main frame in the
    // per-user settings store; the options come before any window.
    settings::read_viewer_options(settings::vornell_ini_path());
    QApplication::setWindowIcon(frames::program_icon());
    frame_ = std::make_unique<frames::CMainFrame>();
    if (line.embedding)
        return true;
    // The frame is shown, and has taken its size (a maximized one comes as
    // a window-system event), before a drawing opens into it: the first
    // picture is fitted and reduced once, at the size it is seen at, not
    // first at the frame's provisional size and again at its real one.
    if (settings::viewer_options().maximize_at_launch != 0)
        frame_->showMaximized();
    else
        frame_->show();
    QApplication::processEvents();
    if (line.list_mode) {
        if (!line.file.empty()) {
            QStringList names;
            for (const std::string& name : settings::read_list_file(line.file))
                names.append(QString::fromLocal8Bit(name.c_str()));
            frame_->open_list(names);
        }
    } else if (line.command == settings::Shell_Command::Open && line.more_files.empty()) {
        if (!frame_->open_document(QString::fromLocal8Bit(line.file.c_str())))
            return false;
    } else if (line.command == settings::Shell_Command::Open) {
        // Several files, as a file manager hands them over: opened like a
        // list, so one that fails is reported and the others still open.
        QStringList names{QString::fromLocal8Bit(line.file.c_str())};
        for (const std::string& name : line.more_files)
            names.append(QString::fromLocal8Bit(name.c_str()));
        frame_->open_list(names);
    }
    support::set_error_handler(corvina_error_handler);
    if (!line.script.empty())
        QTimer::singleShot(0, frame_.get(), [this, script = line.script] { run_script(script); });
    return true;
}

void CCorvinaApp::exit_instance()
{
    if (exited_)
        return;
    exited_ = true;
    // The windows and their displays go first, so that the dump lists only
    // what was really left behind.
    frame_.reset();
    settings::write_viewer_options(settings::vornell_ini_path());
    if (dump_blocks_at_exit_)
        support::dump_used_blocks_at_exit();
}

// A hidden test hook: comma-separated steps on the active view, each
// painted at once, then the program ends. Steps: fit, in, out, one, mini,
// rotate, mirror, idle (every idle step), pan:DX:DY, hold:MS (events only,
// for a screenshot from outside), handoff ("&ZOR Requestor" as the menu
// triggers it, so a disabled command does nothing), report (the view's zoom,
// centre, anchor and client on standard error, to rebuild its picture). The peak resident
// memory is then reported on standard error.
void CCorvinaApp::run_script(const std::string& script)
{
    std::stringstream steps(script);
    std::string step;
    while (std::getline(steps, step, ',')) {
        views::CCorvinaView* view = frame_ ? frame_->active_view() : nullptr;
        if (!view)
            break;
        view->ensure_initial_update();
        if (step == "fit")
            view->on_zoom_screen_fit();
        else if (step == "in")
            view->on_zoom_in_2();
        else if (step == "out")
            view->on_zoom_out_2();
        else if (step == "one")
            view->on_zoom_1_1();
        else if (step == "mini")
            view->on_zoom_miniview();
        else if (step == "rotate")
            view->on_rotate();
        else if (step == "mirror")
            view->on_mirror();
        else if (step == "handoff")
            frame_->action(frames::ID_ZOR_REQUESTOR)->trigger();
        else if (step == "idle")
            while (view->idle_step()) { }
        else if (step.rfind("hold:", 0) == 0) {
            // Time for an outside look (a screenshot) at this state.
            QElapsedTimer held;
            held.start();
            const int ms = std::atoi(step.c_str() + 5);
            while (held.elapsed() < ms)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
        } else if (step == "report" && view->display()) {
            const display::Screen_Display& d = *view->display();
            const QPoint at = view->viewport()->mapToGlobal(QPoint(0, 0));
            std::fprintf(stderr,
                         "corvina: view per-tile %d %d centre %d %d anchor %d %d client %d %d at %d %d frame %d\n",
                         d.per_tile_size().width, d.per_tile_size().height, d.centre().x, d.centre().y, d.anchor().x,
                         d.anchor().y, view->viewport()->width(), view->viewport()->height(), at.x(), at.y(),
                         view->frame_tracker() ? 1 : 0);
        } else if (step.rfind("pan:", 0) == 0) {
            int dx = 0, dy = 0;
            if (std::sscanf(step.c_str() + 4, "%d:%d", &dx, &dy) == 2 && view->display())
                view->display()->pan(dx, dy);
        }
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "corvina: peak resident memory %ld kB\n", static_cast<long>(usage.ru_maxrss));
    QApplication::quit();
}

int corvina_main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const settings::Command_Line line = settings::parse_command_line(args);
    if (line.help) {
        std::fputs(settings::usage_text(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("corvina %s\n", TREVALON_VERSION);
        return 0;
    }
    if (!line.usage_error.empty()) {
        std::fprintf(stderr, "corvina: %s\n%s", line.usage_error.c_str(), settings::usage_text());
        return 2;
    }
    if (line.command == settings::Shell_Command::Print || line.command == settings::Shell_Command::PrintTo) {
        // Printing from the shell needs no window; without a display the
        // page is still drawn.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        // "pt" names the printer first; its driver and port words mean nothing here.
        const QString printer = line.printer.empty() ? QString() : QString::fromLocal8Bit(line.printer.front().c_str());
        return printing::print_from_command_line(QString::fromLocal8Bit(line.file.c_str()), printer);
    }
    // Without a display the toolkit would abort; say so and end instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "corvina: no display to show the viewer on (DISPLAY is not set)\n");
        return 1;
    }
    // The scaled files of an earlier run that was killed outright.
    display::remove_orphaned_temp_files(display::viewer_temp_folder());
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Trevalon"));
    QApplication::setApplicationName(QStringLiteral("Corvina"));
    QApplication::setApplicationVersion(QStringLiteral(TREVALON_VERSION));
    CCorvinaApp app;
    if (!app.init_instance(line)) {
        app.exit_instance();
        return 1;
    }
    const int status = QApplication::exec();
    app.exit_instance();
    return status;
}

}  // namespace corvina::app

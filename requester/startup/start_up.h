// start_up: from the command line to the main window.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::startup {

struct AppContext;

// What building the main window gave: the window, or none when its load
// found that the program must end (with exit_code).
struct MainForm {
    std::unique_ptr<QWidget> window;
    int exit_code = 1;
};

// Builds the main window (RequesterWindow's constructor does its whole load).
using MainFormFactory = std::function<MainForm(AppContext&)>;

struct StartUpResult {
    // False: the program ends now with exit_code (usage error, missing
    // configuration); no event loop is to be run.
    bool run = false;
    int exit_code = 0;
    std::unique_ptr<QWidget> main_form;
};

// Reads the arguments (without the program name), shows the usage message
// or the splash window, and builds the main window through `make_main`.
StartUpResult start_up(AppContext& context, const QStringList& arguments, const MainFormFactory& make_main);

}  // namespace sendix::startup

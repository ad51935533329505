// The user guide inside the program: a Markdown file rendered in a window of
// its own, with its pictures (found beside the file) and its links between
// sections; links to other sites go to the desktop's browser.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace corvina::dialogs {

class Help_Window : public QWidget {
    Q_OBJECT
public:
    explicit Help_Window(QWidget* parent = nullptr);
    // Shows the guide at path; false when it cannot be read.
    bool show_guide(const QString& path);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// The installed user guide (share/doc/trevalon beside the program), else the
// source tree's; "" when neither exists.
QString user_guide_path();

}  // namespace corvina::dialogs

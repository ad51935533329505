// The help window.
#include "viewer/app/dialogs/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace corvina::dialogs {

// Wraps a text browser in a top-level window and finds the Markdown file to load into it.
// user_guide_path() picks the file and show_guide() loads it. The window deletes itself when
// closed, so it must be created with new, and a plain pointer to it dangles afterwards.
Help_Window::Help_Window(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Corvina Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(900, 700);
}

bool Help_Window::show_guide(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isReadable())
        return false;
    // Pictures are named relative to the guide's folder.
    browser_->setSearchPaths({file.absolutePath()});
    // The type is given explicitly, so the file is read as Markdown whatever its extension.
    browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::MarkdownResource);
    // A readable file that yields an empty document also counts as failure.
    return !browser_->document()->isEmpty();
}

QString user_guide_path()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("../share/doc/trevalon/user-guide.md"));
    // Order matters: the installed guide wins when both exist.
    for (const QString& candidate : {installed, QStringLiteral(CORVINA_SOURCE_DIR "/docs/user-guide.md")})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    return {};
}

}  // namespace corvina::dialogs

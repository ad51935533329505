// Validating a file before any window is made for it.
#include "viewer/app/frames/image_document.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/views/view_display.h"

namespace corvina {

QString not_tlc_message(const QString& path) { return QStringLiteral("\"%1\" is not a valid TLC file").arg(path); }

bool Image_Document::validate(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    // Opened first as a plain file, so that a missing or unreadable file
    // says so rather than being called "not a TLC file".
    if (std::FILE* file = std::fopen(name.constData(), "rb")) {
        std::fclose(file);
    } else {
        const int error = errno;
        dialogs().show_message(QStringLiteral("Cannot open \"%1\".\n%2").arg(path, QString::fromLocal8Bit(std::strerror(error))),
                               QString(), Icon::Error);
        return false;
    }
    if (QFileInfo(path).isDir() || !make_view_display(name.toStdString())->has_image()) {
        dialogs().show_message(not_tlc_message(path), QString(), Icon::Error);
        return false;
    }
    return true;
}

}  // namespace corvina

// Validating a file before any window is made for it.
#include "viewer/app/frames/image_document.h"

#include <QFileInfo>

#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/document/corvina_doc.h"

namespace corvina {

// Decides whether a path may become an image window by opening it with a temporary Corvina_Doc, of
// which nothing is kept. A directory is refused before that attempt, with the text for a file that
// is not TLC.
QString not_tlc_message(const QString& path)
{
    return QString::fromStdString(document::not_tlc_message(path.toStdString()));
}

bool Image_Document::validate(const QString& path, bool report)
{
    document::Corvina_Doc doc;
    QString message;
    if (QFileInfo(path).isDir())
        message = not_tlc_message(path);
    else if (doc.open_document(path.toStdString()) == document::Open_Result::ok)
        return true;
    else
        message = QString::fromStdString(doc.message());
    if (report)
        dialogs().show_message(message, QString(), Icon::Error);
    return false;
}

}  // namespace corvina

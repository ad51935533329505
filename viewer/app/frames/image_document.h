// One open TLC file as the frames see it: its path, shared by the image
// windows on it, and the check made before any window is created.
#pragma once

#include <QString>

namespace corvina {

class Image_Document {
public:
    explicit Image_Document(const QString& path) : path_(path) {}
    const QString& path() const { return path_; }

    // True when path can be opened and is a TLC file; otherwise the reason
    // is shown through dialogs() (unless report is off) and false returned.
    static bool validate(const QString& path, bool report = true);

private:
    QString path_;
};

// The message for a file that is not a TLC file.
QString not_tlc_message(const QString& path);

}  // namespace corvina

// "File Information" and the texts it shows, and the About box.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;

namespace corvina::display {
class Screen_Display;
}

namespace corvina::dialogs {

struct File_Info_Texts {
    QString file_name;
    QString image_width;
    QString image_length;
    QString pixel_width;
    QString pixel_length;
    QString file_size;
    QString resolution;
};

// The texts for an image of width x height pixels at inches_per_pixel
// (0 when the file gives no density: one pixel per inch is then assumed, so
// that every value stays finite) and a file of file_size bytes (-1 unknown).
File_Info_Texts file_info_texts(const QString& path, std::int32_t width, std::int32_t height, double inches_per_pixel,
                                std::int64_t file_size);

class CFileInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFileInfoDlg(const File_Info_Texts& texts, QWidget* parent = nullptr);
    // The static control with the dialog's number (1000 to 1006).
    QString control_text(int id) const;
};

// Nothing without a display.
void run_file_info(const QString& path, const display::Screen_Display* display, QWidget* parent);

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

void run_about(QWidget* parent);

}  // namespace corvina::dialogs

// The splash window shown while the main window loads (normal mode only).
#pragma once

#include <QDialog>

class QLabel;

namespace sendix::startup {

// The project's version, "2.1.7": the one --version and the package report.
QString version_text();

class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    void set_status(const QString& text);
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* pnlAppTitle;
    QLabel* lblPlatform;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblCompany;
    QLabel* lblStatus;
};

}  // namespace sendix::startup

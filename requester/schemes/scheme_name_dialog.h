// The name dialog of the force-size screen's Save As: one name of at most
// 30 letters, digits, blanks, "-" and "_". Cancel empties the name.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace sendix::schemes {

class SchemeNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit SchemeNameDialog(QWidget* parent = nullptr);

    // Whether the name field takes a typed character.
    static bool name_key_accepted(QChar typed);

    // The caption over the name field, and the name shown selected.
    void ask(const QString& caption, const QString& name);
    QString name() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblName;
    QLineEdit* txtName;
};

}  // namespace sendix::schemes

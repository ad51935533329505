// The image view widget: one image window's client area with its scroll
// bars, painting through the view's display object, and the commands,
// wheel and keys that move it.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>

#include "viewer/app/views/tlc_view.h"

namespace corvina {

class CCorvinaView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CCorvinaView(const QString& path, QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    CTLCView& logic() { return logic_; }
    display::Screen_Display* display() const { return logic_.display(); }
    // The bird's-eye view of this view, if it has one; the bird view sets
    // and clears it.
    QWidget* bird_view() const { return bird_; }
    void set_bird_view(QWidget* bird) { bird_ = bird; }

    // Makes the image rectangle (edge form) the visible area and runs the
    // update step: the bird's-eye view pans and zooms this view through it.
    void set_visible_area(const display::Edges& image);
    // Pans by step window pixels (the zoom stays) and runs the update step:
    // the bird's-eye view's frame moves pan the view through it.
    void pan_visible_area(display::Point step);

    // The commands of the Zoom and View menus; nothing without a display.
    void on_zoom_1_1();
    void on_zoom_screen_fit();
    void on_zoom_in_2();
    void on_zoom_out_2();
    void on_zoom_miniview();
    void on_rotate();
    void on_mirror();

    // One idle step of the display; true while more is pending.
    bool idle_step();
    bool has_idle_work() const;

    // Makes the first display now (it is otherwise made at the first size
    // or paint): tests and scripted runs call it.
    void ensure_initial_update();

signals:
    // A command or paint may have given the display work for idle steps.
    void idle_work_pending();
    // The first display has been made (also when the file could not be shown).
    void initial_update_done();
    // The update step ran: the visible area may have changed.
    void visible_area_changed();
    // Rotate or mirror turned the picture.
    void orientation_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    void update_step();
    void set_scroll_positions();
    void on_scroll_action(bool horizontal, int action);
    QString path_;
    CTLCView logic_;
    bool initial_done_ = false;
    QPointer<QWidget> bird_;
};

}  // namespace corvina

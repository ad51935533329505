// The image view widget: one image window's client area with its scroll
// bars, painting through the view's display object, and the commands,
// wheel and keys that move it.
#pragma once

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>
#include <QString>
#include <QTimer>

#include <memory>

#include "viewer/app/views/click_machine.h"
#include "viewer/app/views/frame_tracker.h"
#include "viewer/app/views/tlc_view.h"

namespace corvina::views {

// The pointer's show/hide count, shared by every view (as the platform's
// count was): below 0 an application-wide blank override cursor is set.
mouse::Cursor_Count& pointer_count();

class CCorvinaView : public QAbstractScrollArea, public Tracker_Owner {
    Q_OBJECT
public:
    // A view on the document, which it borrows with every other window on it.
    explicit CCorvinaView(std::shared_ptr<document::Tlc_Document> document, QWidget* parent = nullptr);
    ~CCorvinaView() override;

    const std::shared_ptr<document::Tlc_Document>& document() const { return document_; }
    QString path() const { return QString::fromStdString(document_ ? document_->path() : std::string()); }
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
    // The variable zoom: a frame over the middle third to double-click.
    void on_zoom_variable();
    // Removes the frame, if there is one, and ends a measurement; view and
    // zoom stay.
    void on_cancel_zoom();

    // Navigation (corvina_view_navigation.cpp): Fit Width and Fit Height,
    // Home and End (the drawing's top-left and bottom-right corners).
    void on_fit_width();
    void on_fit_height();
    void on_home();
    void on_end();
    // With refit on, a size change fits the picture again the way it was
    // last fitted (Screen Fit, Fit Width, Fit Height, the first display),
    // unless a zoom or pan has been chosen since.
    void set_refit_on_resize(bool on) { refit_on_resize_ = on; }
    bool refit_on_resize() const { return refit_on_resize_; }
    // Measure: the next two left clicks pick the points; the distance and
    // angle then show (measure_text) until Esc or another measurement.
    void on_measure();
    bool measuring() const { return measure_points_ >= 0; }
    QString measure_text() const;
    // The status bar's readout: the zoom, and the image pixel under the
    // pointer in pixels and in the drawing's units ("" when the pointer is
    // outside the picture).
    QString zoom_readout() const;
    QString pointer_readout() const;
    // The rectangle a Ctrl+left drag is stretching, while there is one.
    QRubberBand* zoom_band() const { return band_; }

    // The frame over the view, while there is one.
    Frame_Tracker* frame_tracker() const { return tracker_; }
    bool one_to_one_placement() const { return placement_; }

    // The buttons' click machines and double-click timers (1000 left, 1001
    // right); a timer's tick runs on_click_timer, which tests call directly.
    mouse::Click_State click_state(Qt::MouseButton button) const;
    QTimer& click_timer(Qt::MouseButton button);
    void on_click_timer(Qt::MouseButton button);

    // The image view as the tracker's owner: moves and resizes change
    // nothing; a double click zooms to the frame.
    void frame_moved(const Frame_Rect& now, const Frame_Rect& before, bool final) override;
    void frame_resized(const Frame_Rect& now, const Frame_Rect& before, bool final) override;
    void frame_double_clicked(const Frame_Rect& rect) override;

    // The scroll bars' pace in a stream of pans: shows the newest position
    // when one waits (the timer calls it; tests may too).
    void on_bar_timer();

    // One idle step of the display; true while more is pending.
    bool idle_step();
    bool has_idle_work() const;

    // Makes the first display now (it is otherwise made at the first size
    // or paint): tests and scripted runs call it.
    void ensure_initial_update();

    // Shows document, the file read again, in place of the one shown (what
    // is kept: CTLCView::show_document); false, and nothing changed, when
    // it cannot be shown.
    bool show_document(std::shared_ptr<document::Tlc_Document> document);
    // Keeps what the screen shows: nothing is painted from the file until
    // show_document (the file was rewritten in place and cannot be read as
    // it was, so a paint would show what is not the drawing).
    void hold_picture();
    bool holding_picture() const { return holding_; }

signals:
    // A command or paint may have given the display work for idle steps.
    void idle_work_pending();
    // The first display has been made (also when the file could not be shown).
    void initial_update_done();
    // The update step ran: the visible area may have changed.
    void visible_area_changed();
    // Rotate or mirror turned the picture.
    void orientation_changed();
    // The zoom, the pointer's place or the measurement changed.
    void readout_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int, int) override { }

private:
    struct Button {
        mouse::Click_Machine machine;
        QTimer timer;
        QPoint point;  // of the last press or release (no action uses it)
        Qt::KeyboardModifiers flags;
    };
    Button* button(Qt::MouseButton which);
    void set_up_mouse();
    void click_event(Qt::MouseButton which, mouse::Click_Event event, const QMouseEvent* mouse);
    // False when the click only activated the window and is to be dropped.
    bool passes_activation();
    void perform_action(int action);
    void pan_with_mouse(const QMouseEvent* event);
    void start_placement();
    Frame_Tracker* make_tracker(const Frame_Rect& rect);
    void destroy_tracker();
    void update_step();
    void set_scroll_positions();
    // For a stream of pans (mouse moves, bird frame drags): the scroll bars
    // follow at most every bar_interval_ms, the last position always shown.
    void set_scroll_positions_soon();
    void on_scroll_action(bool horizontal, int action);
    // What a press, move or release does in a measurement or a Ctrl+left
    // drag; false when the event is the usual mouse's.
    bool navigation_press(const QMouseEvent* event);
    bool navigation_move(const QMouseEvent* event);
    bool navigation_release(const QMouseEvent* event);
    void paint_measure(QPainter& painter);
    // The fit a size change repeats, or none once the user zoomed or panned.
    enum class Fit_Kind : std::uint8_t { none, screen, width, height };
    void apply_fit(Fit_Kind kind);
    // Scrolls the pixels already shown after a pan when nothing else
    // changed, so that only the uncovered strips are painted; false when the
    // whole view must be painted again.
    bool scroll_shown_pixels();
    std::shared_ptr<document::Tlc_Document> document_;
    CTLCView logic_;
    bool initial_done_ = false;
    bool holding_ = false;
    QPointer<QWidget> bird_;

    Button left_;
    Button right_;
    QPoint last_position_;
    bool has_last_position_ = false;
    QPointer<Frame_Tracker> tracker_;
    bool destroy_tracker_at_paint_ = false;
    bool placement_ = false;
    // Hides of the shared pointer count this view has not undone yet; its
    // end undoes them, so that a closed view never leaves the pointer blank.
    int own_hides_ = 0;

    // A scroll bar's repaint costs about a millisecond (the style's gradients
    // over its whole length), as much as the picture's whole repaint at 1:1.
    static constexpr int bar_interval_ms = 40;
    QTimer bar_timer_;
    bool bars_pending_ = false;

    Fit_Kind fit_ = Fit_Kind::screen;
    bool refit_on_resize_ = false;
    // -1 no measurement; 0 or 1 points picked; 2 the measurement shows.
    int measure_points_ = -1;
    display::Point measure_from_{};
    display::Point measure_to_{};
    QPointer<QRubberBand> band_;
    QPoint band_origin_;
    QPoint pointer_{-1, -1};
    // What the last paint showed, to tell a pure pan from any other change.
    struct Shown_State {
        display::Size per_tile;
        std::int32_t orientation = 0;
        display::Point centre;
        display::Point anchor;
        display::Size extent;
        QSize client;
        bool valid = false;
    };
    Shown_State shown_;
};

}  // namespace corvina::views

// The bird's-eye view: the whole image in a small window of its own, with a
// frame tracker showing the part its image view shows. Moving the frame pans
// the image view; resizing it zooms the image view once the button is let go.
#pragma once

#include <QPointer>
#include <QWidget>

#include "viewer/app/views/corvina_view.h"
#include "viewer/app/views/frame_tracker.h"
#include "viewer/app/views/tlc_view.h"

namespace corvina::bird {

class CCorvinaBirdView : public QWidget, public views::Tracker_Owner {
    Q_OBJECT
public:
    // A bird view of image_view (linked both ways at once); its display is
    // made by initial_update.
    CCorvinaBirdView(views::CCorvinaView* image_view, QWidget* parent);
    ~CCorvinaBirdView() override;

    // The first display, turned as the image view is, the whole image shown;
    // then the frame is sized for it (through size_frame) and the tracker
    // made. False, with no tracker, when the file cannot be shown.
    bool initial_update();

    // The image view, or null once it has gone.
    views::CCorvinaView* image_view() const { return image_view_; }
    display::Screen_Display* display() const { return logic_.display(); }
    views::Frame_Tracker* tracker() const { return tracker_; }

    // The bird's own sizing rule: the whole image in (0, 0, width, height),
    // centred, the tracker over all of it and its rectangle from the image view.
    void resize_to(int width, int height);
    // The tracker's rectangle from the image view's visible area, then a repaint.
    void follow_image_view();
    // The image view turned or mirrored: the bird turns with it and its frame
    // is sized anew.
    void follow_orientation();

    // Idle work, this display's first, then the image view's; true while
    // either has more.
    bool idle_step();
    bool has_idle_work() const;

    // The frame of the tracker moved, resized or was double-clicked.
    void frame_moved(const views::Frame_Rect& now, const views::Frame_Rect& before, bool final) override;
    void frame_resized(const views::Frame_Rect& now, const views::Frame_Rect& before, bool final) override;
    void frame_double_clicked(const views::Frame_Rect& rect) override;

signals:
    // A paint or a change left idle work for this display.
    void idle_work_pending();
    // The frame holding the view should take this client size (the image
    // was first shown or turned).
    void size_wanted(display::Size oriented_image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The image view's visible area (unclipped) in this window's pixels.
    bool image_area_in_window(views::Frame_Rect* rect) const;

    QPointer<views::CCorvinaView> image_view_;
    views::CTLCView logic_;
    views::Frame_Tracker* tracker_ = nullptr;
    bool initial_done_ = false;
};

}  // namespace corvina::bird

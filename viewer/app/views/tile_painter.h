// The one place where tiles become pixels on screen: a display paints through
// this onto a QPainter. Tile bits go into one shared 512 x 512 monochrome
// image (colour 1 black for ink, 0 white) and from there to the device, or,
// when the device is a 32-bit image drawn unscaled, straight into its lines;
// the outside of the picture is a gray fill.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <vector>

#include "viewer/app/display/screen_display.h"

namespace corvina::views {

// The gray shown outside the picture.
QColor outside_gray();

// The shared Format_Mono tile image, made on first use at 512 x 512 (made
// again larger for a file with larger tiles) and kept for the whole run;
// every display paints through it.
QImage& shared_tile_image(int width = 512, int height = 512);

class Tile_Painter : public display::Paint_Surface {
public:
    // Looks once at the painter's device, transform and clip to choose the
    // way tiles are copied for this paint.
    explicit Tile_Painter(QPainter& painter);

    void fill_outside(const display::Rect& area) override;
    void draw_tile(const std::uint8_t* tile, std::int32_t tile_x, std::int32_t tile_y, std::int32_t width,
                   std::int32_t height, std::int32_t window_x, std::int32_t window_y) override;

    // True when tiles go straight into the device's lines.
    bool is_direct() const { return direct_ != nullptr; }

private:
    QPainter& painter_;
    QImage* direct_ = nullptr;
    QPoint offset_;
    std::vector<QRect> clip_;
};

// Paints the dirty part of the display's window (the whole window when dirty
// is empty) onto painter; what the view calls from paintEvent.
void paint(display::Screen_Display& display, QPainter& painter, const QRect& dirty);

}  // namespace corvina::views

// The drawn toolbar icons take the palette's button text colour, so they
// stay visible on a dark scheme as on a light one.
#include "viewer/app/frames/toolbar_icons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include "viewer/app/frames/command_table.h"

namespace corvina::frames {
namespace {

// The lightness of the icon's opaque pixels, darkest and lightest.
std::pair<int, int> ink_lightness(const QIcon& icon)
{
    const QImage image = icon.pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
    int darkest = 256, lightest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            darkest = std::min(darkest, c.lightness());
            lightest = std::max(lightest, c.lightness());
        }
    return {darkest, lightest};
}

TEST(ToolbarIcons, FollowThePalette)
{
    const QPalette before = QApplication::palette();
    const struct {
        QColor text;
        bool light;
    } schemes[] = {{Qt::black, false}, {QColor(0xee, 0xee, 0xee), true}};
    for (const auto& scheme : schemes) {
        QPalette palette = before;
        palette.setColor(QPalette::ButtonText, scheme.text);
        QApplication::setPalette(palette);
        for (int id : {ID_FILE_OPEN, ID_FILE_PRINT, ID_ZOOM_IN_2, ID_ZOOM_VARIABLE, ID_WINDOW_BIRD, ID_APP_ABOUT}) {
            const auto [darkest, lightest] = ink_lightness(drawn_command_icon(id));
            ASSERT_GE(lightest, 0) << "icon " << id << " is blank";
            if (scheme.light)
                EXPECT_GT(darkest, 200) << "icon " << id << " has dark ink on a dark scheme";
            else
                EXPECT_LT(lightest, 60) << "icon " << id << " has light ink on a light scheme";
        }
    }
    QApplication::setPalette(before);
}

}  // namespace
}  // namespace corvina::frames

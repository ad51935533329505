// Fallback icons drawn with QPainter.
#include "viewer/app/frames/toolbar_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include "viewer/app/frames/command_table.h"

namespace corvina::frames {

namespace {

// Makes icons for commands and the program without image files. A command's icon comes from the
// desktop's icon theme when the command table names one and the theme has it; otherwise an icon
// engine holding just the command number draws it. Each paint runs the drawing again in the
// palette's current button text colour, so no finished picture is kept that a change of colours
// could leave stale. The program icon is a fixed picture that ignores theme and palette.
QPixmap drawn(int id, const QColor& ink)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ink, 1));
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    auto glass = [&p](const char* sign) {
        p.drawEllipse(1, 1, 9, 9);
        p.drawLine(9, 9, 14, 14);
        p.drawText(QRect(1, 1, 10, 10), Qt::AlignCenter, QString::fromLatin1(sign));
    };
    switch (id) {
    case ID_FILE_OPEN:
        // Without antialiasing a 1-pixel pen makes an outline one pixel larger than its given
        // size: this one covers x 1 to 14 and y 4 to 13, inside the 16 x 15 pixmap.
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 4, 2);
        p.drawLine(4, 2, 8, 2);
        break;
    case ID_FILE_PRINT:
        p.drawRect(1, 6, 13, 5);
        p.drawRect(4, 1, 7, 5);
        p.drawRect(4, 11, 7, 3);
        break;
    case ID_ZOOM_1_1:
        p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    case ID_ZOOM_IN_2:
        glass("+");
        break;
    case ID_ZOOM_OUT_2:
        glass("-");
        break;
    case ID_ZOOM_VARIABLE:
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawRect(2, 2, 11, 10);
        break;
    case ID_ZOOM_SCREEN_FIT:
        p.drawRect(1, 1, 13, 12);
        p.drawRect(4, 4, 7, 6);
        break;
    case ID_MIRROR:
        p.drawLine(1, 7, 14, 7);
        p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(4, 5), QPoint(10, 5)}));
        p.drawPolygon(QPolygon({QPoint(7, 13), QPoint(4, 9), QPoint(10, 9)}));
        break;
    case ID_ROTATE: {
        // Angles are in sixteenths of a degree and a negative span runs clockwise: from the top,
        // through right and bottom, to the left. The arrowhead sits at the top, where the arc
        // starts.
        p.drawArc(2, 2, 11, 11, 90 * 16, -270 * 16);
        p.drawPolygon(QPolygon({QPoint(7, 0), QPoint(10, 2), QPoint(7, 4)}));
        break;
    }
    case ID_VIEW_INFO:
        p.drawEllipse(1, 0, 13, 13);
        p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, QStringLiteral("i"));
        break;
    case ID_WINDOW_BIRD:
        p.drawRect(1, 1, 13, 12);
        p.fillRect(8, 2, 5, 4, ink);
        break;
    case ID_APP_ABOUT:
        p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        // A command without a drawing of its own gets a plain box, so its button is not blank.
        p.drawRect(2, 2, 11, 10);
        break;
    }
    return pixmap;
}

// Drawn when painted, in the text colour of the palette in use then, so the
// icons stay as visible as the buttons' text on a dark scheme and follow a
// change of scheme while the program runs.
class Drawn_Icon : public QIconEngine {
public:
    explicit Drawn_Icon(int id) : id_(id) { }
    QIconEngine* clone() const override { return new Drawn_Icon(id_); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The 16 x 15 drawing is stretched to fill rect, so a 32 x 30 rect doubles each pixel.
        painter->drawPixmap(rect, drawn(id_, ink(mode)));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap's contents are undefined, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

private:
    static QColor ink(QIcon::Mode mode)
    {
        const QPalette palette = QGuiApplication::palette();
        // Only the disabled mode is greyed; normal, active and selected share one colour.
        return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
    }
    int id_;
};

}  // namespace

QIcon drawn_command_icon(int id)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new Drawn_Icon(id));
}

QIcon command_icon(int id)
{
    const Command* command = find_command(id);
    QIcon fallback = drawn_command_icon(id);
    // The null test must come first; an empty icon name also means the drawn icon.
    if (!command || !*command->icon)
        return fallback;
    return QIcon::fromTheme(QString::fromLatin1(command->icon), fallback);
}

QIcon program_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 2));
    // The white brush set above fills the sheet, and the circle then covers its top right corner.
    p.drawRect(4, 6, 22, 22);
    p.drawEllipse(20, 2, 9, 9);
    p.drawLine(8, 12, 20, 24);
    p.drawLine(8, 24, 16, 16);
    return QIcon(pixmap);
}

}  // namespace corvina::frames

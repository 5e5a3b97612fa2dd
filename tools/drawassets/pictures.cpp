/*
 * Draws a set of small pictures in code with QPainter and returns each one as a QImage. The
 * helpers in the unnamed namespace make blank images, pens, gradients and paths. The icon
 * functions paint through a Sketch in 32-unit coordinates and finish with done(), while the last
 * three, with canvases of other shapes, paint straight in pixels. Nothing is shared between calls,
 * so a picture depends only on its arguments. Within a function the order of drawing is the depth
 * order: what is painted later covers what came before, and the pen and brush stay in force until
 * they are replaced.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace pictures {

namespace {

// The fill matters even for a transparent picture, because a new QImage starts with uninitialised
// pixels.
QImage blank(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A painter working in 32 units whatever the pixel size, so one drawing
// serves the 16 and 32 pixel images of an icon.
struct Sketch
{
    // Must stay declared before p: members are built in declaration order, and the painter opens
    // on this image.
    QImage image;
    QPainter p;

    // The size has to be positive. With zero the image is null, the painter cannot begin on it,
    // and whatever is drawn is lost.
    explicit Sketch(int size) : image(blank(size, size)), p(&image)
    {
        p.setRenderHint(QPainter::Antialiasing);
        // Dividing by 32.0 keeps the factor fractional: 16 pixels give 0.5 and 48 give 1.5, where
        // whole-number division would give 0 and 1.
        p.scale(size / 32.0, size / 32.0);
    }
    QImage done()
    {
        // Painting ends before the image is handed out, so the result is complete and no longer
        // tied to a painter. Nothing can be drawn through p after this.
        p.end();
        return image;
    }
};

// Outlines stay one device pixel wide at every size.
QPen line(QColor c, qreal width = 1.0)
{
    QPen pen(c, width);
    // A cosmetic pen ignores the painter's scale, so the width counts device pixels, not the 32
    // units. A stroke that should grow with the icon has to be given a width multiplied by size /
    // 32.0.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The range y0 to y1 is in the painter's coordinates and not relative to the shape being filled.
// Above y0 and below y1 the end colours simply continue, so a range slightly larger than the shape
// is fine.
QLinearGradient vertical(qreal y0, qreal y1, QColor top, QColor bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Takes two opposite corners, top left then bottom right, rather than a corner with a width and
// height.
QPainterPath roundRect(qreal x0, qreal y0, qreal x1, qreal y1, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), r, r);
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the outline open unless the last point repeats the first. Closing it here
    // gives the pen the final edge as well.
    path.closeSubpath();
    return path;
}

// A closed blob through the points, with the corners rounded off.
QPainterPath blob(std::initializer_list<QPointF> points)
{
    // The list must not be empty, since mid() takes its indexes modulo the number of points.
    const QList<QPointF> pts(points);
    QPainterPath path;
    const int n = int(pts.size());
    // The middle of the side from point i to the next, wrapping at the end. For a blob starting
    // {12, 15}, {6, 10}, mid(0) is (9, 12.5).
    auto mid = [&](int i) { return (pts[i % n] + pts[(i + 1) % n]) / 2; };
    path.moveTo(mid(0));
    // Each point is only the control point of a curve between the middles of its two sides, so the
    // outline bends towards the corners without reaching them. The loop runs to n inclusive: the
    // last step bends round point 0 and ends on mid(n), which equals mid(0), where the path began.
    for (int i = 1; i <= n; ++i)
        path.quadTo(pts[i % n], mid(i));
    path.closeSubpath();
    return path;
}

// Changes the image in place and keeps each pixel's alpha, so the smoothed edges stay as they
// were. The grey is qGray's weighted mean: an opaque 0x5A, 0x30, 0x10 becomes (90 * 11 + 48 * 16 +
// 16 * 5) / 32 = 57.
void desaturate(QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int v = qGray(c);
            // Keeps premultiplied values valid: grey never exceeds alpha.
            const int g = std::min(v, qAlpha(c));
            image.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
        }
}

// A seven-segment digit on whole pixels, 5 wide and 11 high, so the LED
// figures stay sharp at 32 pixels.
void sevenSegment(QPainter &p, QPoint at, int digit, QColor on)
{
    // Indexed by the digit itself, which is not checked and must be 0 to 9. Each string names the
    // segments to fill; their order within it has no effect because the segments never overlap.
    static const char *const segments[10] = {
        "abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    // The top left corner of the digit's 5 by 11 cell. The sharpness relies on a painter scale of
    // 1, as in a Sketch of 32.
    const int x = at.x(), y = at.y();
    for (const char *s = segments[digit]; *s; ++s) {
        switch (*s) {
        // The three bars lie on rows 0, 5 and 10, and the uprights fill the four rows between
        // them. The cell's corner pixels stay empty, which sets the segments apart.
        case 'a': p.fillRect(QRect(x + 1, y, 3, 1), on); break;
        case 'g': p.fillRect(QRect(x + 1, y + 5, 3, 1), on); break;
        case 'd': p.fillRect(QRect(x + 1, y + 10, 3, 1), on); break;
        case 'f': p.fillRect(QRect(x, y + 1, 1, 4), on); break;
        case 'b': p.fillRect(QRect(x + 4, y + 1, 1, 4), on); break;
        case 'e': p.fillRect(QRect(x, y + 6, 1, 4), on); break;
        case 'c': p.fillRect(QRect(x + 4, y + 6, 1, 4), on); break;
        }
    }
}

} // namespace

QImage globe(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    const QPointF c(15.5, 13);
    const qreal r = 10.5;
    // One-pixel outlines up to the window icon's 32 pixels; the larger
    // desktop icons thicken them so the shapes keep their weight.
    const qreal outline = qMax(1.0, size / 48.0);

    // Stand: base and stem behind the sphere.
    p.setPen(line(QColor(0x4A, 0x2C, 0x10), outline));
    p.setBrush(vertical(26, 31, QColor(0xD8, 0xA0, 0x50), QColor(0x80, 0x50, 0x20)));
    p.drawPath(polygonPath({{9.5, 27}, {21.5, 27}, {24, 30.5}, {7, 30.5}}));
    p.drawRect(QRectF(14, 23, 3, 4));

    // Meridian ring, the brass arc that holds the sphere.
    QPen brass = line(QColor(0xB0, 0x80, 0x20), 2.2 * size / 32.0);
    brass.setCosmetic(true);
    p.setPen(brass);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock. The arc starts at
    // -75, just right of the bottom, and climbs the right side over the top to 165, just above the
    // left end. Its radius of 12.5 leaves a small gap round the sphere's 10.5.
    p.drawArc(QRectF(c.x() - r - 2, c.y() - r - 2, 2 * r + 4, 2 * r + 4), -75 * 16, 240 * 16);

    // The centre is shifted up and left to suggest light from there. The radius of 16.8 still
    // takes in the sphere's far edge, about 16.2 away, so the shading runs across the whole disc.
    QRadialGradient sea(c + QPointF(-4, -4), r * 1.6);
    sea.setColorAt(0, QColor(0x9A, 0xD8, 0xFF));
    sea.setColorAt(0.5, QColor(0x30, 0x80, 0xE0));
    sea.setColorAt(1, QColor(0x10, 0x30, 0x90));
    QPainterPath sphere;
    sphere.addEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawPath(sphere);

    p.save();
    // The land shapes reach beyond the sphere on purpose, for example at (5, 5), and the clip
    // trims them to its edge.
    p.setClipPath(sphere);
    QRadialGradient land(c + QPointF(-4, -4), r * 1.6);
    land.setColorAt(0, QColor(0x90, 0xE0, 0x60));
    land.setColorAt(1, QColor(0x18, 0x70, 0x20));
    p.setBrush(land);
    p.setPen(line(QColor(0x10, 0x50, 0x10), outline));
    p.drawPath(blob({{5, 5}, {11, 3}, {13, 7}, {10.5, 10}, {12.5, 14}, {11, 19}, {8.5, 23}, {8, 16}, {5.5, 13}, {3.5, 9}}));
    p.drawPath(blob({{17, 4}, {23, 3.5}, {26, 7}, {21, 9}, {24.5, 12}, {23, 18}, {19, 22}, {18.5, 15}, {16, 12}, {18.5, 8}}));
    p.restore();

    // The outline comes after restore() has lifted the clip, which would otherwise cut off its
    // outer half, and after the land, whose trimmed edges it covers.
    p.setPen(line(QColor(0x08, 0x20, 0x60), outline));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sphere);
    return s.done();
}

QImage hand(bool pointsRight, bool grey)
{
    Sketch s(32);
    QPainter &p = s.p;
    if (pointsRight) {
        // The hand is drawn pointing left. These two steps turn x into 32 - x, so the fingertip at
        // 1.5 lands on 30.5. They must come before any drawing.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    const QColor ink(0x5A, 0x30, 0x10);

    QPainterPath body = roundRect(13, 9.5, 26, 25.5, 4);
    body = body.united(roundRect(1.5, 9.5, 18, 14.5, 2.5));
    // Four boundaries for three curled fingers: finger i spans curl[i] to curl[i + 1], so the
    // middle one runs from 18.2 to 21.9. The same values place the fold lines below.
    const qreal curl[4] = {14.5, 18.2, 21.9, 25.5};
    for (int i = 0; i < 3; ++i)
        body = body.united(roundRect(10.5, curl[i], 18, curl[i + 1], 1.8));

    p.setPen(line(ink));
    p.setBrush(vertical(9, 26, QColor(0xFF, 0xDC, 0xB4), QColor(0xE0, 0x9A, 0x60)));
    // Uniting the parts leaves a single outline with no strokes where palm and fingers overlap.
    // That also removes the lines between the fingers, which is why they are drawn again
    // afterwards.
    p.drawPath(body.simplified());

    // Fold lines between the curled fingers, the thumb and the nail.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(11, curl[i]), QPointF(16.5, curl[i]));
    QPainterPath thumb;
    thumb.moveTo(24.5, 15.5);
    thumb.quadTo(20, 17, 17, 14.5);
    p.drawPath(thumb);
    p.setPen(line(QColor(0xC0, 0x80, 0x60)));
    p.setBrush(QColor(0xFF, 0xEC, 0xE0));
    p.drawPath(roundRect(2.5, 10.5, 5.5, 13.5, 1.2));

    // Cuff and sleeve.
    p.setPen(line(QColor(0x20, 0x28, 0x50)));
    p.setBrush(QColor(0xF8, 0xF8, 0xF8));
    // The cuff starts at 24.5 and covers the end of the palm, which reaches 26. The sleeve then
    // begins where the cuff stops, at 28.
    p.drawRect(QRectF(24.5, 8.5, 3.5, 18));
    p.setBrush(vertical(7, 28, QColor(0x50, 0x80, 0xE8), QColor(0x18, 0x30, 0x90)));
    p.drawRect(QRectF(28, 7.5, 3.5, 20));

    // The grey version is made from the finished picture, so both versions share exactly the same
    // shape.
    QImage image = s.done();
    if (grey)
        desaturate(image);
    return image;
}

QImage beacon()
{
    Sketch s(32);
    QPainter &p = s.p;

    // Rays of light round the dome.
    p.setPen(line(QColor(0xFF, 0xC0, 0x00), 2));
    const QLineF rays[] = {{16, 0.8, 16, 3}, {4.5, 4.5, 7.2, 7.2}, {27.5, 4.5, 24.8, 7.2},
                           {0.8, 14, 4.2, 14}, {31.2, 14, 27.8, 14}};
    for (const QLineF &ray : rays)
        p.drawLine(ray);

    // Dome.
    QPainterPath dome;
    dome.moveTo(8, 23);
    dome.lineTo(8, 13);
    // Starts at the left end of the box, (8, 13), where the line before it stopped, and goes
    // clockwise over the top to (24, 13). A positive sweep would bulge downwards.
    dome.arcTo(QRectF(8, 5, 16, 16), 180, -180);
    dome.lineTo(24, 23);
    dome.closeSubpath();
    QLinearGradient red(8, 0, 24, 0);
    red.setColorAt(0, QColor(0xB0, 0x00, 0x00));
    red.setColorAt(0.3, QColor(0xFF, 0x50, 0x40));
    red.setColorAt(0.6, QColor(0xE0, 0x10, 0x10));
    red.setColorAt(1, QColor(0x80, 0x00, 0x00));
    p.setPen(line(QColor(0x50, 0x00, 0x00)));
    p.setBrush(red);
    p.drawPath(dome);

    // The lamp glowing inside and a shine on the glass.
    QRadialGradient glow(QPointF(16, 15), 5);
    glow.setColorAt(0, QColor(0xFF, 0xFF, 0xA0));
    glow.setColorAt(0.6, QColor(0xFF, 0xC0, 0x20));
    // The last stop has alpha 0, so the glow fades into the red and the edge of its ellipse does
    // not show.
    glow.setColorAt(1, QColor(0xFF, 0x60, 0x10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(16, 15), 5, 5);
    p.setBrush(QColor(0xFF, 0xD0, 0xD0));
    p.drawPath(roundRect(10.5, 11, 12, 20, 0.75));

    // Base.
    p.setPen(line(QColor(0x10, 0x10, 0x10)));
    p.setBrush(vertical(22, 30, QColor(0xA0, 0xA0, 0xA0), QColor(0x38, 0x38, 0x38)));
    // The base starts at 22.5 and hides the dome's lower edge at 23, so it has to be drawn after
    // the dome.
    p.drawPath(roundRect(5, 22.5, 27, 30, 1.5));
    p.drawLine(QPointF(5.5, 25), QPointF(26.5, 25));
    return s.done();
}

QImage exclamation()
{
    Sketch s(32);
    QPainter &p = s.p;
    QPainterPath bar;
    bar.moveTo(11.5, 4.5);
    // The rounded top, clockwise from (11.5, 4.5) to (20.5, 4.5). From there the sides taper from
    // 9 units wide to 4 at the bottom.
    bar.arcTo(QRectF(11.5, 1, 9, 7), 180, -180);
    bar.lineTo(18, 21.5);
    bar.lineTo(14, 21.5);
    bar.closeSubpath();
    // Placed in picture coordinates, so the bar and the dot below share one shading across their
    // widths.
    QLinearGradient red(11, 0, 21, 0);
    red.setColorAt(0, QColor(0xFF, 0x60, 0x50));
    red.setColorAt(0.45, QColor(0xF0, 0x10, 0x10));
    red.setColorAt(1, QColor(0xA0, 0x00, 0x00));
    p.setPen(line(QColor(0x60, 0x00, 0x00)));
    p.setBrush(red);
    p.drawPath(bar);
    p.drawEllipse(QPointF(16, 26.5), 3.3, 3.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xB0, 0xA8));
    p.drawPath(roundRect(13.3, 3.5, 14.8, 14, 0.7));
    p.drawEllipse(QPointF(15, 25.5), 1, 1);
    return s.done();
}

// Built from back to front. Depth is shown by moving 4 units right and 4 up, which is how the side
// faces of the pedestal and the top get their slanted edges.
QImage desk(bool withLamp)
{
    Sketch s(32);
    QPainter &p = s.p;
    const QColor ink(0x40, 0x22, 0x0C);
    const QColor front(0xA8, 0x64, 0x2C);
    const QColor side(0x78, 0x42, 0x18);
    p.setPen(line(ink));

    // Legs and the drawer pedestal, then the top over them.
    p.setBrush(side);
    p.drawRect(QRectF(7, 14, 1.8, 11.5));            // back leg
    p.setBrush(front);
    p.drawRect(QRectF(2.5, 15, 2.8, 15.5));          // front leg
    p.setBrush(side);
    // The pedestal's side shares the edge at x = 26.5 with its front, drawn next.
    p.drawPath(polygonPath({{26.5, 15}, {30.5, 11}, {30.5, 26.5}, {26.5, 30.5}}));
    p.setBrush(vertical(15, 30, QColor(0xC0, 0x7A, 0x3C), front));
    p.drawRect(QRectF(16.5, 15, 10, 15.5));
    p.drawLine(QPointF(16.5, 20), QPointF(26.5, 20));
    p.drawLine(QPointF(16.5, 25), QPointF(26.5, 25));
    p.drawRect(QRectF(5.3, 15, 11.2, 3.2));          // middle drawer

    p.setBrush(vertical(8, 13, QColor(0xE8, 0xB0, 0x70), QColor(0xC8, 0x88, 0x48)));
    p.drawPath(polygonPath({{1.5, 13}, {5.5, 9}, {31, 9}, {27, 13}}));
    p.setBrush(front);
    p.drawRect(QRectF(1.5, 13, 25.5, 2));
    p.setBrush(side);
    p.drawPath(polygonPath({{27, 13}, {31, 9}, {31, 11}, {27, 15}}));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD8, 0x40));
    for (QPointF knob : {QPointF(21.5, 17.5), QPointF(21.5, 22.5), QPointF(21.5, 27.7), QPointF(10.9, 16.6)})
        p.drawEllipse(knob, 1, 0.9);

    if (withLamp) {
        // An angle-poise lamp on the left of the top, shining down.
        QPainterPath beam = polygonPath({{12, 5}, {15.5, 2.5}, {21, 11}, {13, 11.5}});
        QLinearGradient light(13, 3, 17, 11);
        // Partly transparent, and more so further down, so the desk top shows through the light.
        light.setColorAt(0, QColor(0xFF, 0xF0, 0x60, 230));
        light.setColorAt(1, QColor(0xFF, 0xF8, 0xA0, 120));
        p.setBrush(light);
        p.drawPath(beam);
        p.setPen(line(QColor(0x10, 0x30, 0x10), 1.6));
        p.drawLine(QPointF(8, 10), QPointF(6, 4.5));
        p.drawLine(QPointF(6, 4.5), QPointF(11.5, 2));
        p.setPen(line(QColor(0x10, 0x30, 0x10)));
        p.setBrush(QColor(0x20, 0x80, 0x30));
        p.drawEllipse(QPointF(8, 10.5), 3, 1.1);
        p.drawPath(polygonPath({{10, 1}, {13.5, 0.5}, {16.5, 3.5}, {11.5, 6.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFF, 0xC0));
        p.drawEllipse(QPointF(14.3, 5.2), 1.3, 1.3);
    }
    return s.done();
}

QImage cloud(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    QPainterPath shape = roundRect(3, 16, 29.5, 26, 5);
    shape.addEllipse(QPointF(10.5, 17), 6, 6);
    shape.addEllipse(QPointF(17, 12.5), 7.5, 7.5);
    shape.addEllipse(QPointF(24, 16.5), 5.5, 5.5);
    // With the default odd-even rule the places where two puffs overlap would turn into holes. The
    // rule has to be set before simplified(), which uses it to merge the parts into one outline
    // without inner lines.
    shape.setFillRule(Qt::WindingFill);
    shape = shape.simplified();
    p.setPen(line(QColor(0x38, 0x58, 0x90)));
    p.setBrush(vertical(5, 26, QColor(0xFF, 0xFF, 0xFF), QColor(0xA8, 0xC0, 0xE8)));
    p.drawPath(shape);
    return s.done();
}

QImage angel(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    const QColor ink(0x40, 0x50, 0x90);

    // Wings behind the robe.
    p.setPen(line(ink));
    p.setBrush(vertical(10, 24, QColor(0xFF, 0xFF, 0xFF), QColor(0xC8, 0xD8, 0xF8)));
    // Only the left wing is described. The right one is the same path mirrored about x = 16, with
    // save() and restore() keeping the mirroring away from the rest of the figure.
    const QPainterPath left = blob({{12, 15}, {6, 10}, {1.2, 10.5}, {2.5, 15}, {1.5, 18}, {4.5, 20.5}, {5, 23}, {11, 22}});
    p.drawPath(left);
    p.save();
    p.translate(32, 0);
    p.scale(-1, 1);
    p.drawPath(left);
    p.restore();

    // Robe.
    p.setBrush(vertical(15, 31, QColor(0xFF, 0xFF, 0xFF), QColor(0xB8, 0xCC, 0xF0)));
    p.drawPath(blob({{16, 14}, {21, 15.5}, {24, 23}, {26, 31}, {16, 31.5}, {6, 31}, {8, 23}, {11, 15.5}}));
    p.setBrush(QColor(0xFF, 0xD8, 0xB0));
    p.drawEllipse(QPointF(16, 21), 2, 1.6);   // folded hands

    // Head, hair and face.
    p.setPen(line(QColor(0x80, 0x50, 0x20)));
    p.setBrush(QColor(0xFF, 0xDC, 0xB8));
    p.drawEllipse(QPointF(16, 11), 5, 5);
    p.setBrush(QColor(0xFF, 0xD0, 0x30));
    QPainterPath hair;
    // One curve goes over the top of the head and a flatter one returns below it, leaving a fringe
    // with the face free underneath.
    hair.moveTo(11, 11);
    hair.cubicTo(10.5, 4.5, 21.5, 4.5, 21, 11);
    hair.cubicTo(19, 8, 13, 8, 11, 11);
    p.drawPath(hair);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x20, 0x20));
    p.drawEllipse(QPointF(14.2, 11.3), 0.8, 0.9);
    p.drawEllipse(QPointF(17.8, 11.3), 0.8, 0.9);
    p.setBrush(QColor(0xFF, 0x90, 0x90, 160));
    p.drawEllipse(QPointF(12.9, 13.2), 1.1, 0.7);
    p.drawEllipse(QPointF(19.1, 13.2), 1.1, 0.7);
    p.setPen(line(QColor(0xA0, 0x30, 0x30)));
    p.setBrush(Qt::NoBrush);
    // From 200 degrees anticlockwise to 340, which is the lower part of the ellipse, so the mouth
    // curves into a smile.
    p.drawArc(QRectF(14.3, 11.8, 3.4, 2.6), 200 * 16, 140 * 16);

    // Halo.
    QPen gold = line(QColor(0xF0, 0xB8, 0x00), 1.8 * size / 32.0);
    p.setPen(gold);
    p.drawEllipse(QPointF(16, 3.2), 5.5, 1.8);
    return s.done();
}

QImage trafficLight(bool lit)
{
    Sketch s(32);
    QPainter &p = s.p;
    const QColor housing = lit ? QColor(0x40, 0x40, 0x40) : QColor(0x24, 0x24, 0x24);
    p.setPen(line(QColor(0x00, 0x00, 0x00)));
    p.setBrush(housing);
    p.drawPath(roundRect(9, 0.5, 23, 31.5, 3));

    const qreal ys[3] = {7, 16, 25};
    // In the lit picture only green really shines. Red and amber are merely a little brighter than
    // in the unlit one, to match the lighter housing.
    const QColor on[3] = {QColor(0x70, 0x10, 0x10), QColor(0x70, 0x60, 0x10), QColor(0x30, 0xF0, 0x40)};
    const QColor off[3] = {QColor(0x48, 0x08, 0x08), QColor(0x48, 0x38, 0x08), QColor(0x08, 0x40, 0x10)};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(16, ys[i]);
        const QColor lamp = lit ? on[i] : off[i];
        if (lit && i == 2) {
            QRadialGradient glow(c + QPointF(-1, -1), 4);
            glow.setColorAt(0, QColor(0xE0, 0xFF, 0xE0));
            glow.setColorAt(0.4, lamp);
            glow.setColorAt(1, QColor(0x10, 0xA0, 0x20));
            p.setBrush(glow);
        } else {
            p.setBrush(lamp);
        }
        // Set again on each pass, because the visor at the end of the previous pass switched the
        // pen off.
        p.setPen(line(QColor(0x00, 0x00, 0x00)));
        p.drawEllipse(c, 3.6, 3.6);
        // Visor over the lamp.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x10));
        QPainterPath visor;
        visor.moveTo(c + QPointF(-4.6, -0.5));
        // The outer edge runs clockwise over the top from 175 degrees to 5, and the inner edge
        // comes back the other way. arcTo joins the two with a short line, giving a thin crescent
        // instead of a filled half disc.
        visor.arcTo(QRectF(c.x() - 4.6, c.y() - 4.6, 9.2, 9.2), 175, -170);
        visor.arcTo(QRectF(c.x() - 3.8, c.y() - 4, 7.6, 7.6), 5, 170);
        visor.closeSubpath();
        p.drawPath(visor);
    }
    return s.done();
}

QImage digitalClock()
{
    Sketch s(32);
    QPainter &p = s.p;
    p.setPen(line(QColor(0x10, 0x10, 0x10)));
    p.setBrush(QColor(0x30, 0x30, 0x34));
    p.drawRect(QRectF(5, 25, 4, 2.5));
    p.drawRect(QRectF(23, 25, 4, 2.5));
    p.setBrush(QColor(0xD0, 0x30, 0x20));
    p.drawRect(QRectF(8, 5, 5, 2));
    p.setBrush(vertical(6, 26, QColor(0x90, 0x98, 0xA8), QColor(0x40, 0x44, 0x50)));
    // The housing is painted after the feet and the button and covers the ends that reach into it.
    p.drawPath(roundRect(0.5, 6.5, 31.5, 26, 3));
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawRect(QRectF(2.5, 9.5, 27, 13));

    const QColor red(0xFF, 0x30, 0x20);
    const int digits[4] = {1, 2, 3, 0};
    // Left edges of the digits, which are 5 wide. They fill columns 4 to 8, 10 to 14, 18 to 22 and
    // 24 to 28, leaving column 16 for the colon with a free column on either side. The display
    // reads 12:30.
    const int xs[4] = {4, 10, 18, 24};
    for (int i = 0; i < 4; ++i)
        sevenSegment(p, QPoint(xs[i], 11), digits[i], red);
    // The dots cover rows 13 to 14 and 18 to 19, evenly spaced about the digits' middle row, 16.
    p.fillRect(QRect(16, 13, 1, 2), red);
    p.fillRect(QRect(16, 18, 1, 2), red);
    return s.done();
}

QImage clockFace()
{
    Sketch s(32);
    QPainter &p = s.p;
    const QPointF c(16, 16);
    QLinearGradient rim(2, 2, 30, 30);
    rim.setColorAt(0, QColor(0x70, 0xA0, 0xF0));
    rim.setColorAt(1, QColor(0x10, 0x30, 0x90));
    p.setPen(line(QColor(0x08, 0x18, 0x50)));
    p.setBrush(rim);
    p.drawEllipse(c, 15, 15);
    p.setBrush(QColor(0xFF, 0xFF, 0xF4));
    p.drawEllipse(c, 12.2, 12.2);

    for (int h = 0; h < 12; ++h) {
        const qreal a = qDegreesToRadians(h * 30.0);
        // Measures angles clockwise from twelve, with y growing downwards: h = 3 gives 90 degrees
        // and the direction (1, 0), pointing right.
        const QPointF dir(qSin(a), -qCos(a));
        const bool quarter = (h % 3 == 0);
        p.setPen(line(QColor(0x20, 0x20, 0x20), quarter ? 2 : 1));
        // All marks end at radius 11. The quarter marks start further in, at 8.3 rather than 9.6,
        // so they are longer as well as thicker.
        p.drawLine(c + dir * (quarter ? 8.3 : 9.6), c + dir * 11);
    }
    auto hand = [&](qreal degrees, qreal length, QPen pen) {
        const qreal a = qDegreesToRadians(degrees);
        p.setPen(pen);
        // Each hand also sticks out 1.5 units behind the centre. The angle is clockwise from
        // twelve, as for the marks.
        p.drawLine(c - QPointF(qSin(a), -qCos(a)) * 1.5, c + QPointF(qSin(a), -qCos(a)) * length);
    };
    // The hour hand includes its share of the minutes: 10 * 30 + 10 * 0.5 = 305. The minute hand
    // stands at 10 * 6 = 60.
    hand(305, 6.5, line(QColor(0x10, 0x10, 0x10), 2.4));   // ten past ten
    hand(60, 9.5, line(QColor(0x10, 0x10, 0x10), 1.6));
    hand(200, 10, line(QColor(0xE0, 0x10, 0x10), 1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x10, 0x10));
    p.drawEllipse(c, 1.4, 1.4);
    return s.done();
}

QImage exitDoor(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    p.setPen(line(QColor(0x30, 0x18, 0x08)));
    p.setBrush(QColor(0x8A, 0x5A, 0x30));
    p.drawRect(QRectF(3, 1.5, 17, 29));            // frame
    p.setBrush(QColor(0x18, 0x14, 0x20));
    p.drawRect(QRectF(5, 3.5, 13, 27));            // the dark doorway
    // The door swung inward on its left hinge.
    p.setBrush(vertical(3, 30, QColor(0xD8, 0x9A, 0x58), QColor(0x98, 0x60, 0x28)));
    // The hinge side keeps the doorway's full height and the free side is shorter, which makes the
    // door appear to recede.
    p.drawPath(polygonPath({{5, 3.5}, {12, 6}, {12, 28.5}, {5, 30.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD8, 0x40));
    p.drawEllipse(QPointF(10.5, 17), 0.9, 1.1);

    p.setPen(line(QColor(0x0A, 0x40, 0x10)));
    QLinearGradient green(0, 10, 0, 23);
    green.setColorAt(0, QColor(0x80, 0xF0, 0x70));
    green.setColorAt(1, QColor(0x10, 0x90, 0x20));
    p.setBrush(green);
    p.drawPath(polygonPath({{11, 13.5}, {22, 13.5}, {22, 8.5}, {31, 16.5}, {22, 24.5}, {22, 19.5}, {11, 19.5}}));
    return s.done();
}

QImage creature(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    const QColor ink(0x20, 0x48, 0x10);
    const QColor skin(0x70, 0xC8, 0x40);

    // Feeler stalks with knobs.
    p.setPen(line(ink, 1.2 * size / 32.0 + 0.2));
    p.drawLine(QPointF(12, 9), QPointF(9, 2.5));
    p.drawLine(QPointF(20, 9), QPointF(23, 2.5));
    p.setPen(line(ink));
    p.setBrush(QColor(0xFF, 0x70, 0xA0));
    p.drawEllipse(QPointF(8.7, 2.5), 2, 2);
    p.drawEllipse(QPointF(23.3, 2.5), 2, 2);

    // Feet and arms, then the round body over them.
    p.setBrush(skin.darker(120));
    p.drawEllipse(QPointF(10.5, 29.3), 3.8, 2.2);
    p.drawEllipse(QPointF(21.5, 29.3), 3.8, 2.2);
    p.drawEllipse(QPointF(3.5, 19.5), 2.6, 1.8);
    p.drawEllipse(QPointF(28.5, 19.5), 2.6, 1.8);
    QRadialGradient body(QPointF(13, 13), 14);
    body.setColorAt(0, QColor(0xC0, 0xF0, 0x90));
    body.setColorAt(0.5, skin);
    body.setColorAt(1, QColor(0x38, 0x80, 0x18));
    p.setBrush(body);
    p.drawEllipse(QPointF(16, 18), 11.5, 10.5);

    // Big eyes, looking up and to the side.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.2, 14.5), 3.6, 4);
    p.drawEllipse(QPointF(19.8, 14.5), 3.6, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x10, 0x30));
    // Both pupils sit 0.8 right of and 0.5 above the middle of their eyes. The offsets must match
    // or the creature squints.
    p.drawEllipse(QPointF(13, 14), 1.7, 2);
    p.drawEllipse(QPointF(20.6, 14), 1.7, 2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13.5, 13.3), 0.6, 0.6);
    p.drawEllipse(QPointF(21.1, 13.3), 0.6, 0.6);

    // A wide grin with two teeth.
    QPainterPath mouth;
    mouth.moveTo(10, 21);
    mouth.quadTo(16, 27.5, 22, 21);
    // The upper lip returns along a flatter curve. At x = 16 the mouth is open from 22.25 to
    // 24.25, and the teeth hang from its upper edge.
    mouth.quadTo(16, 23.5, 10, 21);
    p.setPen(line(ink));
    p.setBrush(QColor(0x70, 0x10, 0x20));
    p.drawPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13.5, 22.1, 1.6, 1.5));
    p.drawRect(QRectF(16.9, 22.1, 1.6, 1.5));
    return s.done();
}

QImage printFolder(int size)
{
    Sketch s(size);
    QPainter &p = s.p;
    const QColor brownInk(0x50, 0x2C, 0x08);

    // The folder, tilted, with the papers' white edges showing on its left.
    p.save();
    // Together the three calls turn the drawing 14 degrees anticlockwise about the point (14, 14).
    // Without the shifts it would swing round the picture's corner.
    p.translate(14, 14);
    p.rotate(-14);
    p.translate(-14, -14);
    // Sheets fanned out to the left, each edge a step further in.
    p.setPen(line(QColor(0x60, 0x60, 0x60)));
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(0.5 + i * 1.8, 7.5 + i * 0.6, 12, 16.5 - i * 1.2));
    p.setPen(line(brownInk));
    p.setBrush(QColor(0xB0, 0x78, 0x30));
    p.drawPath(polygonPath({{5, 6}, {5, 4}, {12, 4}, {14, 6}}));   // tab
    p.setBrush(vertical(5, 25, QColor(0xE0, 0xA8, 0x58), QColor(0x98, 0x60, 0x20)));
    p.drawRect(QRectF(5, 6, 21, 18));
    // Undoes the tilt, so the printer stands upright.
    p.restore();

    // Printer in front of the folder's lower right corner.
    p.setPen(line(QColor(0x20, 0x20, 0x20)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 14, 9.5, 6));                        // sheet in the feeder
    p.setBrush(vertical(18, 31, QColor(0xD8, 0xD8, 0xD8), QColor(0x70, 0x70, 0x70)));
    p.drawPath(roundRect(14, 18.5, 31.5, 30.5, 1.5));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(QRectF(17, 23.5, 11.5, 1.6));                   // paper slot
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0xE0, 0x30));
    p.drawEllipse(QPointF(28.6, 20.8), 0.9, 0.9);
    return s.done();
}

// Three-dimensional letters: the shape stacked towards the lower right in a
// dark teal, then the bright cyan face on top.
namespace {

// Works in the painter's own units and leaves its pen and brush changed. The stack reaches 3.2 to
// the right and 4 down beyond the letter, room the caller has to leave on the canvas.
void extruded(QPainter &p, const QPainterPath &letter)
{
    const int depth = 4;
    p.setPen(Qt::NoPen);
    // From the deepest copy to the nearest, so each one covers most of the one before and only its
    // lower right edge remains visible.
    for (int i = depth; i >= 1; --i) {
        // Grows lighter towards the front, from 56 at i = 4 to 116 at i = 1. The blue value built
        // from it peaks at 172 and would pass 255 if depth went above 8.
        const int shade = 0x38 + (depth - i) * 0x14;
        p.setBrush(QColor(0x00, shade + 0x20, shade + 0x38));
        p.drawPath(letter.translated(i * 0.8, i));
    }
    // The gradient follows the letter's own box, so every glyph runs through the full range from
    // light to dark wherever it stands.
    const QRectF box = letter.boundingRect();
    QLinearGradient face(box.topLeft(), box.bottomRight());
    face.setColorAt(0, QColor(0xC8, 0xFF, 0xFF));
    face.setColorAt(0.45, QColor(0x30, 0xE0, 0xF8));
    face.setColorAt(1, QColor(0x00, 0xA8, 0xD0));
    p.setPen(QPen(QColor(0x00, 0x60, 0x78), 1));
    p.setBrush(face);
    p.drawPath(letter);
}

} // namespace

QImage logo(bool blink)
{
    QImage image = blank(72, 72, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Upper glyph: an O, or the same O turned flat, which reads as a wink.
    QPainterPath o;
    // The smaller ellipse lies inside the larger, so this rule makes it the hole of the O.
    o.setFillRule(Qt::OddEvenFill);
    if (!blink) {
        o.addEllipse(QPointF(34, 17), 13, 14.5);
        o.addEllipse(QPointF(34, 17), 6, 7.5);
    } else {
        // The glyph shrinks from 29 units high to 10 and moves down by 2. The rest of the picture
        // is the same in both versions.
        o.addEllipse(QPointF(34, 19), 15, 5);
        o.addEllipse(QPointF(34, 19), 9, 1.6);
    }
    extruded(p, o);

    extruded(p, polygonPath({{4, 37}, {13, 37}, {18.5, 55}, {24, 37}, {33, 37}, {23, 66}, {14, 66}}));
    extruded(p, polygonPath({{37, 37}, {46, 37}, {51, 46}, {56, 37}, {65, 37}, {55.5, 51.5}, {65.5, 66},
                             {56.5, 66}, {51, 57}, {45.5, 66}, {36.5, 66}, {46.5, 51.5}}));
    p.end();
    return image;
}

QImage emblem()
{
    QImage image = blank(269, 174, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Half the canvas width, so the cross stands in the middle; the crossing is placed high to
    // leave a longer lower arm.
    const QPointF centre(134.5, 64);
    const qreal arm = 15;   // half the width of an arm
    // The twelve corners must stay in clockwise order on screen. Both the inset and the facet
    // colours below work out the inner side of an edge from its direction.
    const QPolygonF cross({{centre.x() - arm, 8}, {centre.x() + arm, 8},
                           {centre.x() + arm, centre.y() - arm}, {centre.x() + 62, centre.y() - arm},
                           {centre.x() + 62, centre.y() + arm}, {centre.x() + arm, centre.y() + arm},
                           {centre.x() + arm, 166}, {centre.x() - arm, 166},
                           {centre.x() - arm, centre.y() + arm}, {centre.x() - 62, centre.y() + arm},
                           {centre.x() - 62, centre.y() - arm}, {centre.x() - arm, centre.y() - arm}});
    const qreal outerR = 48, innerR = 33;

    // Shadow on the page.
    const QPointF drop(7, 6);
    QPainterPath ringPath;
    ringPath.addEllipse(centre, outerR, outerR);
    ringPath.addEllipse(centre, innerR, innerR);
    QPainterPath crossPath;
    crossPath.addPolygon(cross);
    crossPath.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB8, 0xC4, 0xD8));
    // United into one shape, so the shadow has no gaps where the ring and cross overlap, yet keeps
    // the openings of the ring.
    p.drawPath(ringPath.united(crossPath).translated(drop));

    // The ring: bevelled rims lit from the upper left, a flat blue face.
    const qreal bevel = 4;
    auto rim = [&](qreal r0, qreal r1, bool outward) {
        QConicalGradient g(centre, 0);
        const QColor light(0x70, 0x90, 0xFF), dark(0x0A, 0x1A, 0x70);
        // Conical stops run anticlockwise from three o'clock.
        g.setColorAt(0.0, outward ? QColor(0x1E, 0x40, 0xD0) : QColor(0x1E, 0x40, 0xD0));
        // 0.375 of a turn is 135 degrees, the upper left, and 0.875 is 315, the lower right. The
        // inner rim slopes the other way, so its light and dark sides are swapped.
        g.setColorAt(0.375, outward ? light : dark);
        g.setColorAt(0.875, outward ? dark : light);
        // The same colour as at 0.0, so no seam shows at three o'clock, where the turn closes.
        g.setColorAt(1.0, QColor(0x1E, 0x40, 0xD0));
        QPainterPath band;
        band.addEllipse(centre, r0, r0);
        band.addEllipse(centre, r1, r1);
        p.setBrush(g);
        p.drawPath(band);
    };
    p.setBrush(QColor(0x1E, 0x40, 0xD0));
    p.drawPath(ringPath);
    rim(outerR, outerR - bevel, true);
    rim(innerR + bevel, innerR, false);

    // The cross: each edge of the outline gets a facet shaded by where it faces.
    const qreal inset = 7;
    QPolygonF inner;
    const int n = int(cross.size());
    for (int i = 0; i < n; ++i) {
        const QPointF prev = cross[(i + n - 1) % n], cur = cross[i], next = cross[(i + 1) % n];
        // Gives the unit normal pointing into the cross. The top edge runs right, (30, 0), and
        // yields (0, 1), which is down. The two points must differ, or the length is zero.
        auto normalIn = [](QPointF a, QPointF b) {
            const QPointF d = b - a;
            const qreal len = std::hypot(d.x(), d.y());
            return QPointF(-d.y() / len, d.x() / len);   // the polygon runs clockwise on screen
        };
        const QPointF n1 = normalIn(prev, cur), n2 = normalIn(cur, next);
        // Corner of the two inset edges: sum of the normals scaled to meet both.
        const QPointF sum = n1 + n2;
        // At a right angle the normals' product is 0 and dot is 1, so the corner moves by the full
        // inset along both. Corner 0 at (119.5, 8) has the normals (1, 0) and (0, 1) and goes to
        // (126.5, 15). An edge folding straight back would make dot zero.
        const qreal dot = 1 + n1.x() * n2.x() + n1.y() * n2.y();
        // Appended in the order of the outline, so inner[i] belongs to cross[i]; the facets rely
        // on that pairing.
        inner.append(cur + sum * (inset / dot));
    }
    for (int i = 0; i < n; ++i) {
        const QPointF a = cross[i], b = cross[(i + 1) % n];
        QColor shade;
        // Telling edges apart by exact comparison works because the two ends of an upright edge
        // get their x from the same expression. A slanted edge would count as facing up or down.
        if (b.x() > a.x())
            shade = QColor(0xC0, 0xF8, 0xFF);          // faces up
        else if (b.x() < a.x())
            shade = QColor(0x00, 0x80, 0xA0);          // faces down
        else if (b.y() > a.y())
            shade = QColor(0x00, 0x80, 0xA0);          // faces right
        else
            shade = QColor(0xC0, 0xF8, 0xFF);          // faces left
        p.setBrush(shade);
        p.drawPolygon(QPolygonF({a, b, inner[(i + 1) % n], inner[i]}));
    }
    p.setBrush(QColor(0x00, 0xD0, 0xF0));
    p.drawPolygon(inner);
    // Drawn last, so the thin outline lies over the outer edges of the facets.
    p.setPen(QPen(QColor(0x00, 0x80, 0xA0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(cross);
    p.end();
    return image;
}

QImage stripes()
{
    QImage image = blank(148, 34, Qt::white);
    QPainter p(&image);
    // Divides the image width evenly: 148 / 4 gives 37 whole stripes, beginning and ending with
    // cyan. The gradient's end of 34 is the image height and has to follow it.
    const int width = 4;
    for (int x = 0, i = 0; x < image.width(); x += width, ++i) {
        const bool cyan = (i % 2 == 0);
        p.fillRect(QRect(x, 0, width, image.height()),
                   vertical(0, 34, cyan ? QColor(0x90, 0xF8, 0xFF) : QColor(0x50, 0x70, 0xF0),
                            cyan ? QColor(0x00, 0xB8, 0xD8) : QColor(0x10, 0x20, 0xA0)));
    }
    p.end();
    return image;
}

} // namespace pictures

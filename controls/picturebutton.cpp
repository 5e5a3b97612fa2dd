/*
 * Draws a button with a bevel, a picture and a caption, and puts off reading picture files until a
 * picture is needed. A path waits in its field until a paint or a picture getter calls
 * loadPictureFiles(), which swaps it for a pixmap; an empty path means nothing is pending. Loading
 * picks one image from the file and clears its mask colour. A picture set directly drops the
 * pending path, so that a later load cannot replace it.
 */
#include "controls/picturebutton.h"

#include "controls/colours.h"
#include "controls/designfault.h"
#include "controls/twips.h"

#include "controls/iconfile.h"
#include "controls/image.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_pictureFile.clear();
    update();
}

void PictureButton::setPressedPicture(const QPixmap &picture)
{
    m_pressed = picture;
    m_pressedFile.clear();
    update();
}

// An empty path leaves the picture already held in place, since only a non-empty one is loaded.
void PictureButton::setPictureFiles(const QString &picture, const QString &pressed)
{
    m_pictureFile = picture;
    m_pressedFile = pressed;
    update();
}

void PictureButton::loadPictureFiles() const
{
    // The path is emptied as it is handed over, so a file that gives a null pixmap is not read
    // again at each paint.
    if (!m_pictureFile.isEmpty())
        m_picture = loadPicture(std::exchange(m_pictureFile, QString()));
    if (!m_pressedFile.isEmpty())
        m_pressed = loadPicture(std::exchange(m_pressedFile, QString()));
}

QPixmap PictureButton::picture() const
{
    loadPictureFiles();
    return m_picture;
}

QPixmap PictureButton::pressedPicture() const
{
    loadPictureFiles();
    return m_pressed;
}

QImage PictureButton::withMaskColourCleared(QImage image)
{
    // In this format a pixel is one unpremultiplied 0xAARRGGBB value, which the loop can compare
    // directly: 0xFFE0E0E0 becomes 0, fully transparent, while a half-transparent 0x80E0E0E0
    // stays.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == MaskColour)
                line[x] = 0;
        }
    }
    return image;
}

QPixmap PictureButton::loadPicture(const QString &path)
{
    QList<QImage> images;
    if (path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        images = IconFile::read(path);
        // This also holds for an empty list, so a file that yields no images is reported too.
        if (std::all_of(images.cbegin(), images.cend(), [](const QImage &image) { return image.isNull(); }))
            reportDesignFault(QStringLiteral("picture %1 not read").arg(path));
    } else {
        images << readPicture(path);
    }
    // Icon files hold several images; a button shows the standard 32 x 32
    // one, in the most colours it has, else the widest: the standard size
    // outweighs any width, and width (in steps larger than any colour
    // depth, 32 bits) outweighs colours.
    static constexpr QSize StandardIcon(32, 32);
    // At 32 bits a 32 x 32 image scores 1048576 + 2048 + 32 = 1050656, a 48 x 48 one only 3072 +
    // 32 = 3104.
    auto score = [](const QImage &im) {
        constexpr int Standard = 1 << 20, PerPixelWidth = 64;
        return (im.size() == StandardIcon ? Standard : 0) + im.width() * PerPixelWidth + im.depth();
    };
    QImage best;
    // On equal scores the earlier image stays.
    for (const QImage &image : std::as_const(images))
        if (!image.isNull() && (best.isNull() || score(image) > score(best)))
            best = image;
    if (best.isNull())
        return {};
    return QPixmap::fromImage(withMaskColourCleared(best));
}

QSize PictureButton::sizeHint() const
{
    // A toolbar button of the design: 855 twips square.
    return QSize(twipsToPixels(855), twipsToPixels(855));
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key clicks once; its repeats are still accepted below, so they don't travel on to
        // the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool down = isDown();

    painter.fillRect(r, backColour(this));
    QPalette bevel = palette();
    bevel.setColor(QPalette::Button, backColour(this));
    // Without a fill brush only the edges are drawn, and the background filled above stays.
    qDrawWinButton(&painter, r, bevel, down, nullptr);

    loadPictureFiles();
    const QPixmap &shown = (down && !m_pressed.isNull()) ? m_pressed : m_picture;
    // Inside the two-pixel bevel; pressed, the contents move a pixel down
    // and right as the bevel sinks.
    constexpr int Bevel = 2;
    const int shift = down ? 1 : 0;
    const QRect inner = r.adjusted(Bevel, Bevel, -Bevel, -Bevel).translated(shift, shift);

    QRect captionRect;
    const QString caption = text();
    if (!caption.isEmpty()) {
        const QFontMetrics fm(font());
        if (shown.isNull()) {
            captionRect = inner;
        } else {
            // QRect::bottom() is the last row inside, hence the + 1: in a 57-pixel button at rest,
            // inner covers rows 2 to 54, and a 13-pixel font gets rows 42 to 54.
            captionRect = QRect(inner.left(), inner.bottom() - fm.height() + 1, inner.width(), fm.height());
        }
    }

    if (!shown.isNull()) {
        const QSize size = shown.deviceIndependentSize().toSize();
        const QRect area = caption.isEmpty() ? inner : inner.adjusted(0, 0, 0, -captionRect.height());
        // With that caption the area is 53 x 40, so a 32 x 32 picture lands at (12, 6), or (13, 7)
        // when pressed.
        const QPoint at(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2);
        painter.drawPixmap(at, shown);
    }

    if (!caption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? foreColour(this) : palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(captionRect, Qt::AlignHCenter | (shown.isNull() ? Qt::AlignVCenter : Qt::AlignBottom) | Qt::TextSingleLine, caption);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        constexpr int FocusInset = Bevel + 1;
        // Measured from r, not inner, so the focus frame stays put while the contents shift.
        option.rect = r.adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
        option.backgroundColor = backColour(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

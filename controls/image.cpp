#include "controls/image.h"

#include "controls/designfault.h"
#include "controls/nativepictures.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

QImage readPicture(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        reportDesignFault(QStringLiteral("picture %1 not read: %2").arg(path, reader.errorString()));
    return image;
}

namespace {

// The container's shelf: a hidden child that holds its pictures' controls,
// so that showing and hiding them never reaches the screen by itself.
QWidget *shelfOf(QWidget *container)
{
    static const QString name = QStringLiteral("pictureShelf");
    if (auto *shelf = container->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        return shelf;
    auto *shelf = new QWidget(container);
    shelf->setObjectName(name);
    shelf->setAttribute(Qt::WA_TransparentForMouseEvents);
    shelf->hide();
    return shelf;
}

} // namespace

ImageSurface::ImageSurface(Image *image, QWidget *container) : QWidget(container), m_images{image}
{
    setObjectName(QStringLiteral("pictureSurface"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // Shown for good, also when made in a container already on screen: the
    // pictures' own shown state decides what it draws.
    show();
}

ImageSurface::~ImageSurface() = default;

Image *ImageSurface::shownImage() const
{
    for (const QPointer<Image> &image : m_images)
        if (image && !image->isHidden() && !image->picture().isNull())
            return image;
    return nullptr;
}

bool ImageSurface::opaque() const
{
    // A window of its own cannot let what is beneath show through.
    return std::all_of(m_images.cbegin(), m_images.cend(),
                       [](const QPointer<Image> &image) { return !image || !image->picture().hasAlpha(); });
}

Image *ImageSurface::image() const
{
    if (Image *shown = shownImage())
        return shown;
    return m_images.isEmpty() ? nullptr : m_images.constLast().data();
}

void ImageSurface::refresh()
{
    const Image *bottom = m_images.isEmpty() ? nullptr : m_images.constLast().data();
    if (!bottom)
        return;
    setGeometry(bottom->geometry()); // the shelf lies at the container's origin
    const Image *shown = shownImage();
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    const qint64 drawn = shown ? shown->picture().cacheKey() : 0;
    const qint64 before = std::exchange(m_drawn, drawn);
    if (drawn == before)
        return;
    // One picture replaced by another on screen: this place changes
    // pictures, and will again.
    if (!m_native && before && drawn && isVisible() && opaque())
        m_native = NativePictures::make(this);
    if (m_native)
        showThroughServer(shown);
    else
        update();
}

void ImageSurface::showThroughServer(const Image *shown)
{
    if (!shown) {
        // Hidden only if no picture comes back before the program waits
        // again: a blink hides one picture before it shows the other.
        if (!std::exchange(m_hidePending, true))
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    &ImageSurface::hideWhileEmpty, Qt::SingleShotConnection);
        return;
    }
    if (!m_native->show(shown->picture())) {
        m_native->release();
        m_native.reset();
        update();
    }
    if (isHidden())
        show();
}

void ImageSurface::hideWhileEmpty()
{
    m_hidePending = false;
    if (!m_native || m_drawn)
        return;
    hide();
    // Qt's picture of what lies beneath is as old as the last picture it
    // painted here.
    if (parentWidget())
        parentWidget()->update(geometry());
}

QPaintEngine *ImageSurface::paintEngine() const
{
    // The X server draws a surface painted on screen.
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void ImageSurface::paintEvent(QPaintEvent *)
{
    const Image *shown = shownImage();
    if (!shown || testAttribute(Qt::WA_PaintOnScreen))
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown->picture());
}

void ImageSurface::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

Image::Image(QWidget *container)
    : QWidget(shelfOf(container)), m_surface(new ImageSurface(this, container))
{
    setFocusPolicy(Qt::NoFocus);
}

QWidget *Image::surface() const
{
    return m_surface;
}

Image::~Image()
{
    leaveSurface();
}

void Image::leaveSurface()
{
    if (!m_surface)
        return;
    m_surface->m_images.removeAll(this);
    if (m_surface->m_images.isEmpty())
        delete m_surface;
}

void Image::shareSurface(Image *beneath)
{
    if (!beneath || !m_surface || !beneath->m_surface || m_surface == beneath->m_surface)
        return;
    leaveSurface();
    m_surface = beneath->m_surface;
    m_surface->m_images.prepend(this);
    m_surface->refresh();
}

void Image::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    fitPicture();
}

void Image::fitPicture()
{
    if (!m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
    updateSurface();
}

void Image::updateSurface()
{
    if (m_surface)
        m_surface->refresh();
}

bool Image::event(QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateSurface();
    return QWidget::event(event);
}

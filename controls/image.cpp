#include "controls/image.h"

#include "controls/designfault.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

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

ImageSurface::ImageSurface(Image *image, QWidget *container) : QWidget(container), m_image(image)
{
    setObjectName(QStringLiteral("pictureSurface"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // Shown for good, also when made in a container already on screen: the
    // picture's own shown state decides what it draws.
    show();
}

void ImageSurface::paintEvent(QPaintEvent *)
{
    if (!m_image || m_image->isHidden() || m_image->picture().isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_image->picture());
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
    delete m_surface;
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
    if (!m_surface)
        return;
    m_surface->setGeometry(geometry()); // the shelf lies at the container's origin
    m_surface->setAttribute(Qt::WA_TransparentForMouseEvents, isHidden());
    m_surface->update();
}

bool Image::event(QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateSurface();
    return QWidget::event(event);
}

#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// Reads one of the program's pictures in the format its file name gives.
// Qt would otherwise load every installed image plugin to ask whether it
// knows the file, for a format Qt reads itself (BMP).
QImage readPicture(const QString &path);

// Shows one picture at exactly the picture's own size, drawn on its
// container's surface as the design draws labels and images.
//
// The control itself (its name, place, picture and shown state) lies on a
// hidden shelf of its container; its surface() stands in its place among
// the container's controls and draws the picture while the control is
// shown. Showing or hiding a picture is then a repaint of its place and
// nothing more: a widget shown under the pointer would have Qt ask the X
// server where the pointer is, a round trip for every blink of the logo.
class ImageSurface;

class Image : public QWidget
{
    Q_OBJECT
public:
    explicit Image(QWidget *container);
    ~Image() override;

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    // Sizes the control to its picture where it stands (the picture's size
    // rules over a designed one).
    void fitPicture();

    // What stands at the picture's place in the container and draws it.
    QWidget *surface() const;

protected:
    bool event(QEvent *event) override;

private:
    // The surface follows the control's place (a hidden widget gets no move
    // or resize events) and its shown state.
    void updateSurface();

    QPixmap m_picture;
    QPointer<ImageSurface> m_surface;
};

// Draws an image's picture while the image is shown; takes the pointer's
// moves over the picture then, and lets them through to what lies beneath
// while it is hidden.
class ImageSurface : public QWidget
{
    Q_OBJECT
public:
    ImageSurface(Image *image, QWidget *container);
    Image *image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointer<Image> m_image;
};

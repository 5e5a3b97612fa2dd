#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

class NativePictures;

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
// Pictures that take turns at one place (the blinking logo) share one
// surface, which shows the topmost of them that is shown.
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
    // Draws this picture, on top, on the surface of an image beneath it at
    // exactly this place.
    void shareSurface(Image *beneath);

protected:
    bool event(QEvent *event) override;

private:
    // The surface follows the control's place (a hidden widget gets no move
    // or resize events) and its shown state.
    void updateSurface();
    // Leaves its surface, which goes with its last picture.
    void leaveSurface();

    QPixmap m_picture;
    QPointer<ImageSurface> m_surface;
};

// Draws the topmost shown picture of its images; takes the pointer's moves
// over the picture then, and lets them through to what lies beneath while
// none is shown.
//
// Once the picture changes while on screen (the logo blinks), the pictures
// are handed to the X server where it can show them as they are
// (NativePictures): each change is then a write to the server, nothing is
// painted, and the surface hides while no picture is shown.
class ImageSurface : public QWidget
{
    Q_OBJECT
public:
    ImageSurface(Image *image, QWidget *container);
    ~ImageSurface() override;
    // The image drawn: the topmost one shown, else the bottom one.
    Image *image() const;
    // Follows the images' place, shown state and pictures.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QPaintEngine *paintEngine() const override;

private:
    friend class Image;
    Image *shownImage() const;
    bool opaque() const;
    void showThroughServer(const Image *shown);
    void hideWhileEmpty();

    QList<QPointer<Image>> m_images; // the top one first
    std::unique_ptr<NativePictures> m_native;
    qint64 m_drawn = 0; // the cache key of the picture drawn, 0 for none
    bool m_hidePending = false;
};

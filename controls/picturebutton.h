#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A graphical command button: paints its background colour, its picture
// centred above its caption, and its pressed picture while held down.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    // Pixels of this colour in a picture are not drawn.
    static constexpr QRgb MaskColour = 0xE0E0E0;

    explicit PictureButton(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    void setPressedPicture(const QPixmap &picture);
    // The picture files, loaded (loadPicture) when the pictures are first
    // needed: most buttons lie hidden behind the splash at start.
    void setPictureFiles(const QString &picture, const QString &pressed);
    QPixmap picture() const;
    QPixmap pressedPicture() const;

    // Loads a picture file for a button: the 32 x 32 image of an icon file
    // (the largest one where there is none), with the mask colour made
    // transparent. A missing or unreadable file gives a null pixmap.
    static QPixmap loadPicture(const QString &path);
    static QImage withMaskColourCleared(QImage image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press a focused button, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadPictureFiles() const;

    mutable QPixmap m_picture;
    mutable QPixmap m_pressed;
    mutable QString m_pictureFile;
    mutable QString m_pressedFile;
};

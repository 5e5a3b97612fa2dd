#pragma once

#include <QPixmap>
#include <QWidget>

// Reads one of the program's pictures in the format its file name gives.
// Qt would otherwise load every installed image plugin to ask whether it
// knows the file, for a format Qt reads itself (BMP).
QImage readPicture(const QString &path);

// Shows one picture at exactly the picture's own size.
class Image : public QWidget
{
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

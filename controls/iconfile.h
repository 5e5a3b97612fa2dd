#pragma once

#include <QByteArray>
#include <QList>
#include <QImage>

// Reads every image of a Windows icon file with its transparency.
// Qt's own reader ignores the AND mask of 16- and 24-bit images and shows
// their background black; this applies the mask to those itself.
namespace IconFile {

QList<QImage> read(const QByteArray &data);
QList<QImage> read(const QString &path);

} // namespace IconFile

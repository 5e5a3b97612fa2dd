/*
 * Decodes each image of an icon with Qt's "ico" reader, then goes back to the raw bytes to cut out
 * the pixels that the image's own mask marks as transparent. The raw directory and the decoded
 * images are matched by index alone, so the images are read strictly in order. Decoding ends at
 * the first image that fails and keeps those before it; a file that cannot be opened gives an
 * empty list.
 */
#include "controls/iconfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace IconFile {

namespace {

quint16 u16(const QByteArray &d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

quint32 u32(const QByteArray &d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}

// Clears the pixels that the AND mask of directory entry `index` marks.
void applyMask(const QByteArray &data, int index, QImage &image)
{
    // The directory follows a 6-byte header with 16 bytes per entry, so entry 2 starts at byte 38.
    // The offset of its image data is at +12.
    const qsizetype entry = 6 + 16 * qsizetype(index);
    if (data.size() < entry + 16)
        return;
    const qsizetype dib = u32(data, entry + 12);
    if (data.size() < dib + 40 || u32(data, dib) < 40)
        return;   // a PNG image or a truncated header: nothing to apply
    const int bits = u16(data, dib + 14);
    if (bits != 16 && bits != 24)
        return;   // Qt applies the mask itself to paletted images; 32-bit ones carry alpha
    const int w = image.width();
    const int h = image.height();
    // Rows are padded to whole 4-byte units: at 24 bits, 17 pixels take 408 bits, so 52 bytes, and
    // their mask row takes 4.
    const qsizetype colourRow = ((qsizetype(w) * bits + 31) / 32) * 4;
    const qsizetype maskRow = ((qsizetype(w) + 31) / 32) * 4;
    const qsizetype mask = dib + u32(data, dib) + colourRow * h;
    if (data.size() < mask + maskRow * h)
        return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // The mask is stored bottom row first, so image row 0 reads its last row.
        const uchar *row = reinterpret_cast<const uchar *>(data.constData()) + mask + maskRow * (h - 1 - y);
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                line[x] = 0;
    }
}

} // namespace

QList<QImage> read(const QByteArray &data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        applyMask(data, i, image);
        images.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

QList<QImage> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return read(file.readAll());
}

} // namespace IconFile

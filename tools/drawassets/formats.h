#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QVector>

// Writers for the file kinds the browser's artwork comes in. Qt reads all of
// them, but cannot write paletted icons, 8-colour GIFs or JPEGs without
// chroma subsampling.
namespace formats {

// Pixels of this colour are left undrawn on the toolbar buttons.
constexpr QRgb kMaskColour = 0xFFE0E0E0;

struct IconImage {
    QImage image;            // ARGB; alpha below 128 becomes the AND mask
    int bitCount = 24;       // 4, 8 or 24
    QVector<QRgb> palette;   // for 4 and 8 bits; empty: pick one from the image
};

QByteArray encodeIco(const QList<IconImage> &images);
QByteArray encodeBmp24(const QImage &image);
// The image must be Format_Indexed8 with at most 8 colours.
QByteArray encodeGif8(const QImage &indexed);

struct JpegResult {
    QByteArray data;
    int inexactBackground = 0;   // background pixels that do not decode to the mask colour
    int holes = 0;               // artwork pixels that decode to, or within 3 of, the mask colour
};
// Flattens the artwork onto white, fills the uncovered pixels with the mask
// colour and nudges the source until the decoded background is exact.
JpegResult encodeMaskedJpeg(const QImage &art);

// Helpers shared with the drawings.
QImage flattenOnWhite(const QImage &argb);   // opaque where alpha >= 128, clear elsewhere
QVector<QRgb> medianCut(const QImage &image, int colours);
QImage toIndexed(const QImage &image, const QVector<QRgb> &palette);

} // namespace formats

// drawassets: draws the browser's pictures and writes them into a folder.
//
//   drawassets OUTDIR [--sheet SHEET.png] [--toolbar TOOLBAR.png]
//
// The sheet shows every image enlarged over a checkerboard; the toolbar
// preview shows the button pictures on white buttons with 0xE0E0E0 left
// undrawn, the way the browser shows them, to spot halos.

#include "formats.h"
#include "pictures.h"
#include "controls/iconfile.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

namespace {

using formats::IconImage;

// The name is a path below the output folder and may include a subfolder; the data is the finished
// file.
struct Asset {
    QString name;
    QByteArray data;
};

// Calls draw afresh for each pair, so one size at two depths is drawn twice. The empty palette
// makes the encoder choose its own colours at 8 bits.
QList<IconImage> sizes(QImage (*draw)(int), std::initializer_list<std::pair<int, int>> sizeAndBits)
{
    QList<IconImage> images;
    for (auto [size, bits] : sizeAndBits)
        images.append({draw(size), bits, {}});
    return images;
}

QByteArray png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return data;
}

// A picture that is still imperfect after the encoder's last round is reported but kept, and the
// exit status does not change.
Asset jpeg(const QString &name, const QImage &art)
{
    const formats::JpegResult result = formats::encodeMaskedJpeg(art);
    if (result.inexactBackground || result.holes)
        std::fprintf(stderr, "%s: %d background pixels not exact, %d holes\n", qPrintable(name),
                     result.inexactBackground, result.holes);
    return {name, result.data};
}

// Bitmaps and the GIF must come back from Qt's reader pixel for pixel.
Asset lossless(const QString &name, const QByteArray &data, const QImage &drawn)
{
    // Both sides become RGB32 first, so colours are compared but not alpha or the stored format. A
    // mismatch aborts while drawing, before main has written a picture.
    QImage decoded = QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
    if (decoded != drawn.convertToFormat(QImage::Format_RGB32))
        qFatal("%s does not read back as drawn", qPrintable(name));
    return {name, data};
}

// The names double as keys, because writeToolbar finds its button pictures by them. A name changed
// here must be changed there too. The order is also the order on the sheet.
QList<Asset> drawAll()
{
    using namespace pictures;
    QList<Asset> assets;
    assets.append({"browser.ico", formats::encodeIco(sizes(globe, {{16, 24}, {32, 24}}))});
    assets.append(jpeg("back.jpg", hand(false, false)));
    assets.append(jpeg("back-down.jpg", hand(false, true)));
    assets.append(jpeg("forward.jpg", hand(true, false)));
    assets.append(jpeg("forward-down.jpg", hand(true, true)));
    assets.append({"stop.ico", formats::encodeIco({{beacon(), 4, {}}})});
    assets.append(jpeg("stop-down.jpg", exclamation()));
    assets.append(jpeg("home.jpg", desk(false)));
    assets.append(jpeg("home-down.jpg", desk(true)));
    assets.append({"refresh.ico", formats::encodeIco(sizes(cloud, {{16, 8}, {32, 8}, {16, 24}, {32, 24}}))});
    assets.append({"refresh-down.ico", formats::encodeIco(sizes(angel, {{16, 8}, {32, 8}, {16, 24}, {32, 24}}))});
    assets.append({"go.ico", formats::encodeIco({{trafficLight(true), 4, {}}})});
    assets.append({"go-down.ico", formats::encodeIco({{trafficLight(false), 4, {}}})});
    assets.append(jpeg("time.jpg", digitalClock()));
    assets.append(jpeg("time-down.jpg", clockFace()));
    assets.append({"exit.ico", formats::encodeIco(sizes(exitDoor, {{16, 24}, {32, 24}}))});
    assets.append({"exit-down.ico", formats::encodeIco(sizes(creature, {{16, 24}, {32, 24}}))});
    for (bool blink : {false, true}) {
        const QImage image = logo(blink);
        assets.append(lossless(blink ? "ovx1.bmp" : "ovx0.bmp", formats::encodeBmp24(image), image));
    }

    // Eight is the most that encodeGif8 accepts. The GIF is compared with the picture already
    // reduced to these colours, since the reduction itself may lose some.
    const QVector<QRgb> emblemColours{qRgb(0xFF, 0xFF, 0xFF), qRgb(0xC0, 0xF8, 0xFF), qRgb(0x00, 0xD0, 0xF0),
                                      qRgb(0x00, 0x80, 0xA0), qRgb(0x70, 0x90, 0xFF), qRgb(0x1E, 0x40, 0xD0),
                                      qRgb(0x0A, 0x1A, 0x70), qRgb(0xB8, 0xC4, 0xD8)};
    const QImage splash = formats::toIndexed(emblem(), emblemColours);
    assets.append(lossless("emblem.gif", formats::encodeGif8(splash), splash));
    // The picture is drawn twice here, so both calls of stripes must give the same pixels or the
    // check fails.
    assets.append(lossless("stripes.bmp", formats::encodeBmp24(stripes()), stripes()));
    assets.append({"print.ico", formats::encodeIco(sizes(printFolder, {{16, 24}, {32, 24}}))});
    // The desktop's icon of the program: the window icon's globe, drawn
    // afresh at each size of the icon theme rather than scaled.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        assets.append({QStringLiteral("icons/%1x%1.png").arg(size), png(globe(size))});
    return assets;
}

// An empty list means that nothing could be read, and main counts it as a failure.
QList<QImage> decodeAll(const QByteArray &data)
{
    // These are the first four bytes that encodeIco writes. The length is given because the text
    // starts with a zero byte and would otherwise end there.
    if (data.startsWith(QByteArray("\0\0\1\0", 4)))
        return IconFile::read(data);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QList<QImage> images;
    // A reader may report 0 when it cannot tell the number of images, so one read is tried in any
    // case. The first image needs no jump.
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

QImage checkerboard(QSize size)
{
    QImage board(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            board.setPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFC8C8C8 : 0xFFF0F0F0);
    return board;
}

void writeSheet(const QList<Asset> &assets, const QString &path)
{
    const int cellW = 540, cellH = 560, columns = 4;
    // Rounds up, so 30 pictures take 8 rows.
    const int rows = int((assets.size() + columns - 1) / columns);
    QImage sheet(cellW * columns, cellH * rows, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < assets.size(); ++i) {
        const QPoint cell((i % columns) * cellW, (i / columns) * cellH);
        p.setPen(Qt::black);
        p.drawText(QRect(cell, QSize(cellW, 20)), Qt::AlignCenter, assets[i].name);
        int x = cell.x() + 8, y = cell.y() + 24, rowH = 0;
        for (const QImage &image : decodeAll(assets[i].data)) {
            // Enlarges by a whole number towards 256 pixels: a 48-pixel image gets 256 / 48 = 5
            // and shows at 240, a 16-pixel one would get 16 but is held to 8. Above 256 the
            // division gives 0, which is raised to 1.
            const int scale = qBound(1, 256 / qMax(image.width(), image.height()), 8);
            const QSize shown = image.size() * scale;
            // Wraps within the cell. After images shown at 128, 256 and 128, x is 538 from the
            // cell's edge, so another of 256 starts a new line below the tallest.
            if (x + shown.width() > cell.x() + cellW) {
                x = cell.x() + 8;
                y += rowH + 6;
                rowH = 0;
            }
            p.drawImage(QPoint(x, y), checkerboard(shown));
            p.drawImage(QRect(QPoint(x, y), shown), image);
            x += shown.width() + 6;
            rowH = qMax(rowH, shown.height());
        }
    }
    p.end();
    sheet.save(path);
}

// The browser leaves 0xE0E0E0 undrawn; everything else is opaque.
QImage masked(const QImage &image)
{
    // The test is exact, so a background pixel that is one unit off stays visible and shows as a
    // halo.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) == formats::kMaskColour)
                out.setPixel(x, y, 0);
    return out;
}

void writeToolbar(const QList<Asset> &assets, const QString &path)
{
    const char *const buttons[][3] = {{"Back", "back.jpg", "back-down.jpg"},
                                      {"Forward", "forward.jpg", "forward-down.jpg"},
                                      {"Stop", "stop.ico", "stop-down.jpg"},
                                      {"Home", "home.jpg", "home-down.jpg"},
                                      {"Refresh", "refresh.ico", "refresh-down.ico"},
                                      {"Go", "go.ico", "go-down.ico"},
                                      {"Time", "time.jpg", "time-down.jpg"},
                                      {"Exit", "exit.ico", "exit-down.ico"}};
    // Gives a null image when the name or a 32-pixel-wide image is missing; the button then stays
    // without a picture.
    auto find = [&](const char *name) {
        for (const Asset &a : assets)
            if (a.name == QLatin1String(name)) {
                QList<QImage> images = decodeAll(a.data);
                for (const QImage &image : images)
                    if (image.width() == 32)
                        return masked(image);   // the 32-pixel image, as the button picks
            }
        return QImage();
    };
    // One strip at natural size (normal, then pressed), then the same at 4x.
    QImage strip(8 * 59, 2 * 59, QImage::Format_ARGB32);
    strip.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter p(&strip);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i) {
            // A button of 57 pixels on a pitch of 59 leaves one pixel free on each side. A
            // 32-pixel image is centred at (57 - 32) / 2 = 12.
            const QRect button(1 + i * 59, 1 + row * 59, 57, 57);
            p.fillRect(button, Qt::white);
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawRect(button.adjusted(0, 0, -1, -1));
            p.drawImage(button.left() + 12, button.top() + 6, find(buttons[i][1 + row]));
            p.setPen(Qt::black);
            p.drawText(QRect(button.left(), button.top() + 40, 57, 14), Qt::AlignCenter, buttons[i][0]);
        }
    p.end();
    // The strip is 472 x 118 and the result 1888 x 590: one strip height for the natural size,
    // four for the enlarged copy.
    QImage out(strip.width() * 4, strip.height() * 5, QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter q(&out);
    q.drawImage(0, 0, strip);
    q.drawImage(QRect(0, strip.height(), strip.width() * 4, strip.height() * 4), strip);
    q.end();
    out.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which loads its platform plugin when constructed. The
    // offscreen one needs no display; a value already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the browser's pictures into a folder.");
    parser.addHelpOption();
    parser.addPositionalArgument("outdir", "Folder to write the pictures into.");
    parser.addOption({"sheet", "Also write a contact sheet of every image.", "png"});
    parser.addOption({"toolbar", "Also write a preview of the toolbar buttons.", "png"});
    parser.process(app);
    // showHelp ends the program, so first() below has an argument to take.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    const QDir dir(parser.positionalArguments().first());
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QList<Asset> assets = drawAll();
    int failures = 0;
    // One bad picture does not stop the rest. Even data that cannot be read back is written, and
    // the failure shows in the exit status.
    for (const Asset &asset : assets) {
        if (decodeAll(asset.data).isEmpty()) {
            std::fprintf(stderr, "%s: Qt cannot read what was written\n", qPrintable(asset.name));
            ++failures;
        }
        QFile file(dir.filePath(asset.name));
        // Names such as icons/16x16.png need their subfolder. If it cannot be made, opening the
        // file fails and is counted.
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(asset.data) != asset.data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            ++failures;
        }
    }
    // Both previews decode the encoded bytes, so they show what the files contain rather than what
    // was drawn. Their paths are used as given, not placed in the output folder.
    if (parser.isSet("sheet"))
        writeSheet(assets, parser.value("sheet"));
    if (parser.isSet("toolbar"))
        writeToolbar(assets, parser.value("toolbar"));
    return failures ? 1 : 0;
}

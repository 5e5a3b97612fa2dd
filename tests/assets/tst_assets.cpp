// The pictures compiled into the program: their file kind, sizes and colour
// depths, and the properties the toolbar and splash rely on.

#include "controls/iconfile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QTest>

namespace {

constexpr QRgb Mask = 0xE0E0E0;

QByteArray load(const QString &name)
{
    QFile file(":/assets/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 u16(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 u32(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint32>(d.constData() + at); }
quint8 u8(const QByteArray &d, qsizetype at) { return quint8(d.at(at)); }

QImage decode(const QByteArray &data, const char *format)
{
    QImage image = QImage::fromData(data, format);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Within a few units of the mask colour: background that JPEG smeared, which
// would be drawn as a grey speck.
bool nearMask(QRgb c)
{
    return qAbs(qRed(c) - 0xE0) <= 3 && qAbs(qGreen(c) - 0xE0) <= 3 && qAbs(qBlue(c) - 0xE0) <= 3;
}

bool isCyan(QRgb c) { return qRed(c) < 140 && qGreen(c) > 150 && qBlue(c) > 180; }
bool isBlue(QRgb c) { return qBlue(c) > 120 && qGreen(c) < 140 && qRed(c) < 120; }

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void icons_data();
    void icons();
    void toolbarJpegs_data();
    void toolbarJpegs();
    void bitmaps_data();
    void bitmaps();
    void logoBlinks();
    void emblemIsOneFrameOfEightColours();
    void stripesAlternateCyanAndBlue();
};

void TestAssets::icons_data()
{
    // Each image as width x height @ bits per pixel, in file order.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("images");
    QTest::newRow("window icon") << "browser.ico" << QStringList{"16x16@24", "32x32@24"};
    QTest::newRow("stop") << "stop.ico" << QStringList{"32x32@4"};
    QTest::newRow("refresh") << "refresh.ico" << QStringList{"16x16@8", "32x32@8", "16x16@24", "32x32@24"};
    QTest::newRow("refresh pressed") << "refresh-down.ico" << QStringList{"16x16@8", "32x32@8", "16x16@24", "32x32@24"};
    QTest::newRow("go") << "go.ico" << QStringList{"32x32@4"};
    QTest::newRow("go pressed") << "go-down.ico" << QStringList{"32x32@4"};
    QTest::newRow("exit") << "exit.ico" << QStringList{"16x16@24", "32x32@24"};
    QTest::newRow("exit pressed") << "exit-down.ico" << QStringList{"16x16@24", "32x32@24"};
    QTest::newRow("print") << "print.ico" << QStringList{"16x16@24", "32x32@24"};
}

// Qt's reader hides an icon's colour depth, so the directory and the bitmap
// headers are read here byte by byte.
void TestAssets::icons()
{
    QFETCH(QString, file);
    QFETCH(QStringList, images);
    const QByteArray d = load(file);
    QVERIFY2(d.size() > 6, qPrintable(file + " is missing"));
    QCOMPARE(u16(d, 0), 0);
    QCOMPARE(u16(d, 2), 1);   // an icon, not a cursor
    QCOMPARE(int(u16(d, 4)), images.size());

    for (int i = 0; i < images.size(); ++i) {
        const QStringList parts = images[i].split(QRegularExpression("[x@]"));
        const int w = parts[0].toInt(), h = parts[1].toInt(), bits = parts[2].toInt();
        const qsizetype e = 6 + 16 * i;
        QCOMPARE(int(u8(d, e)), w);
        QCOMPARE(int(u8(d, e + 1)), h);
        QCOMPARE(int(u8(d, e + 2)), bits < 8 ? 1 << bits : 0);   // colours in the palette
        QCOMPARE(int(u16(d, e + 6)), bits);
        const quint32 bytes = u32(d, e + 8), offset = u32(d, e + 12);
        QVERIFY(offset + bytes <= quint32(d.size()));

        QCOMPARE(u32(d, offset), 40u);
        QCOMPARE(int(u32(d, offset + 4)), w);
        QCOMPARE(int(u32(d, offset + 8)), 2 * h);   // colour rows and mask rows
        QCOMPARE(int(u16(d, offset + 14)), bits);
        QCOMPARE(u32(d, offset + 16), 0u);          // uncompressed
        const quint32 palette = bits <= 8 ? 4u << bits : 0;
        const quint32 colourRows = ((w * bits + 31) / 32) * 4 * h;
        const quint32 maskRows = ((w + 31) / 32) * 4 * h;
        QCOMPARE(bytes, 40 + palette + colourRows + maskRows);
    }

    // Loaded the way the program loads them: a transparent background from
    // the AND mask, and a picture on it.
    const QList<QImage> decoded = IconFile::read(d);
    QCOMPARE(decoded.size(), images.size());
    for (const QImage &image : decoded) {
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        QVERIFY2(opaque > image.width() * image.height() / 5, qPrintable(file + ": almost empty"));
    }
}

void TestAssets::toolbarJpegs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("points");   // -1 left, +1 right, 0 neither
    QTest::newRow("back") << "back.jpg" << false << -1;
    QTest::newRow("back pressed") << "back-down.jpg" << true << -1;
    QTest::newRow("forward") << "forward.jpg" << false << 1;
    QTest::newRow("forward pressed") << "forward-down.jpg" << true << 1;
    QTest::newRow("stop pressed") << "stop-down.jpg" << false << 0;
    QTest::newRow("home") << "home.jpg" << false << 0;
    QTest::newRow("home pressed") << "home-down.jpg" << false << 0;
    QTest::newRow("time") << "time.jpg" << false << 0;
    QTest::newRow("time pressed") << "time-down.jpg" << false << 0;
}

// The toolbar leaves pixels of exactly 0xE0E0E0 undrawn. JPEG artwork uses
// that colour as its background, so the decoded background must be exact:
// a unit off and it shows as a grey fringe on the white button.
void TestAssets::toolbarJpegs()
{
    QFETCH(QString, file);
    QFETCH(bool, grey);
    QFETCH(int, points);
    const QByteArray d = load(file);
    QVERIFY2(d.startsWith("\xFF\xD8\xFF"), qPrintable(file + " is not a JPEG"));
    QBuffer buffer;
    buffer.setData(d);
    QCOMPARE(QImageReader(&buffer).format(), QByteArray("jpeg"));
    const QImage image = decode(d, "jpeg");
    QCOMPARE(image.size(), QSize(32, 32));

    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(image.pixel(corner) & 0xFFFFFF, Mask);

    int background = 0, smeared = 0, colourful = 0, left = 0, right = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = image.pixel(x, y);
            if ((c & 0xFFFFFF) == Mask) {
                ++background;
                continue;
            }
            smeared += nearMask(c);
            const int spread = qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            colourful += spread > 24;
            (x < 16 ? left : right)++;
        }
    QCOMPARE(smeared, 0);
    QVERIFY2(background > 32 * 32 / 5, "hardly any background left");
    QVERIFY2(left + right > 32 * 32 / 5, "hardly any picture");
    if (grey)
        QCOMPARE(colourful, 0);
    else
        QVERIFY(colourful > 20);
    // A pointing hand is thin at the fingertip and wide at the fist and cuff.
    if (points < 0)
        QVERIFY(left < right);
    if (points > 0)
        QVERIFY(right < left);
}

void TestAssets::bitmaps_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("logo") << "ovx0.bmp" << QSize(72, 72);
    QTest::newRow("logo blinking") << "ovx1.bmp" << QSize(72, 72);
    QTest::newRow("loading stripes") << "stripes.bmp" << QSize(148, 34);
}

void TestAssets::bitmaps()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const QByteArray d = load(file);
    QVERIFY2(d.startsWith("BM"), qPrintable(file + " is not a bitmap"));
    QCOMPARE(qsizetype(u32(d, 2)), d.size());
    QCOMPARE(u32(d, 14), 40u);
    QCOMPARE(int(u32(d, 18)), size.width());
    QCOMPARE(int(u32(d, 22)), size.height());
    QCOMPARE(int(u16(d, 28)), 24);
    QCOMPARE(u32(d, 30), 0u);
    QCOMPARE(decode(d, "bmp").size(), size);
}

// Swapping the two logo bitmaps reads as a blink: they differ in the upper
// glyph and nowhere else, and both are cyan lettering on white.
void TestAssets::logoBlinks()
{
    const QImage open = decode(load("ovx0.bmp"), "bmp");
    const QImage shut = decode(load("ovx1.bmp"), "bmp");
    QVERIFY(!open.isNull() && !shut.isNull());
    int upperDiffers = 0, lowerDiffers = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
            if (open.pixel(x, y) != shut.pixel(x, y))
                (y < 36 ? upperDiffers : lowerDiffers)++;
    QVERIFY2(upperDiffers > 150, "the upper glyph hardly changes");
    QCOMPARE(lowerDiffers, 0);

    for (const QImage &logo : {open, shut}) {
        QCOMPARE(logo.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(logo.pixel(71, 71) & 0xFFFFFF, 0xFFFFFFu);
        int cyan = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x)
                cyan += isCyan(logo.pixel(x, y));
        QVERIFY(cyan > 72 * 72 / 10);
    }
}

void TestAssets::emblemIsOneFrameOfEightColours()
{
    const QByteArray d = load("emblem.gif");
    QVERIFY(d.startsWith("GIF89a") || d.startsWith("GIF87a"));
    QCOMPARE(int(u16(d, 6)), 269);
    QCOMPARE(int(u16(d, 8)), 174);
    const quint8 packed = u8(d, 10);
    QVERIFY(packed & 0x80);         // a global palette...
    QCOMPARE(packed & 0x07, 2);     // ...of 2^(2+1) = 8 colours

    // Walk the blocks: exactly one image, and it brings no palette of its own.
    qsizetype at = 13 + 3 * 8;
    int frames = 0;
    auto skipSubBlocks = [&] {
        while (at < d.size() && u8(d, at) != 0)
            at += 1 + u8(d, at);
        ++at;
    };
    while (at < d.size() && u8(d, at) != 0x3B) {
        if (u8(d, at) == 0x21) {
            at += 2;
            skipSubBlocks();
        } else if (u8(d, at) == 0x2C) {
            ++frames;
            QCOMPARE(u8(d, at + 9) & 0x80, 0);
            at += 10 + 1;   // descriptor, then the LZW code size
            skipSubBlocks();
        } else {
            QFAIL("unexpected block in the GIF");
        }
    }
    QVERIFY2(at < d.size(), "no GIF trailer");
    QCOMPARE(frames, 1);

    const QImage image = decode(d, "gif");
    QCOMPARE(image.size(), QSize(269, 174));
    QCOMPARE(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    int cyan = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            cyan += isCyan(image.pixel(x, y));
            blue += isBlue(image.pixel(x, y));
        }
    QVERIFY(cyan > 2000);
    QVERIFY(blue > 1000);
}

void TestAssets::stripesAlternateCyanAndBlue()
{
    const QImage image = decode(load("stripes.bmp"), "bmp");
    QCOMPARE(image.size(), QSize(148, 34));
    for (int y : {3, 17, 30}) {
        int changes = 0, cyan = 0, blue = 0;
        bool wasCyan = isCyan(image.pixel(0, y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            QVERIFY2(isCyan(c) || isBlue(c), qPrintable(QString("pixel %1,%2 is neither").arg(x).arg(y)));
            cyan += isCyan(c);
            blue += isBlue(c);
            changes += isCyan(c) != wasCyan;
            wasCyan = isCyan(c);
        }
        QVERIFY(changes >= 20);
        QVERIFY(qAbs(cyan - blue) <= 8);
    }
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"

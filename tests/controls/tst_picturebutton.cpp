#include "controls/colours.h"
#include "controls/image.h"
#include "controls/picturebutton.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

namespace {
// A 32 x 32 test picture: a solid square of `colour` in the middle of a
// field of the mask colour.
QImage testPicture(QColor colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(PictureButton::MaskColour));
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            image.setPixelColor(x, y, colour);
    return image;
}
}

class TestPictureButton : public QObject
{
    Q_OBJECT
private slots:
    void bitmapsLoadNoImagePlugin(); // first, before any test reads a JPEG
    void drawsPictureAndPressedPicture();
    void iconKeepsItsTransparency();
    void missingPictureIsNull();
};

void TestPictureButton::drawsPictureAndPressedPicture()
{
    QTemporaryDir dir;
    const QString normalPath = dir.filePath("n.png"), pressedPath = dir.filePath("p.png");
    QVERIFY(testPicture(Qt::red).save(normalPath));
    QVERIFY(testPicture(Qt::green).save(pressedPath));

    PictureButton button;
    button.resize(57, 57);
    button.setText(QStringLiteral("Back"));
    setBackColour(&button, Qt::white);
    button.setPicture(PictureButton::loadPicture(normalPath));
    button.setPressedPicture(PictureButton::loadPicture(pressedPath));

    // The picture sits centred horizontally above the caption; the mask
    // colour shows the button's own white background.
    QImage shot = button.grab().toImage();
    const int left = (57 - 32) / 2;
    QCOMPARE(shot.pixelColor(left + 16, 20), QColor(Qt::red));
    QImage picture = PictureButton::loadPicture(normalPath).toImage();
    int top = -1;
    for (int y = 0; y < 57 && top < 0; ++y)
        if (shot.pixelColor(left + 16, y) == QColor(Qt::red))
            top = y - 8;
    QVERIFY(top >= 2);
    QCOMPARE(shot.pixelColor(left + 2, top + 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(left + 30, top + 30), QColor(Qt::white));
    QVERIFY(picture.pixelColor(0, 0).alpha() == 0);

    // Held down: the pressed picture replaces it.
    button.setDown(true);
    shot = button.grab().toImage();
    bool green = false, red = false;
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 57; ++x) {
            green |= shot.pixelColor(x, y) == QColor(Qt::green);
            red |= shot.pixelColor(x, y) == QColor(Qt::red);
        }
    QVERIFY(green);
    QVERIFY(!red);
}

void TestPictureButton::iconKeepsItsTransparency()
{
    QTemporaryDir dir;
    QImage standard(32, 32, QImage::Format_ARGB32);
    standard.fill(Qt::transparent);
    standard.setPixelColor(16, 16, Qt::yellow);
    // An icon keeps its own transparency.
    QImageWriter writer32(dir.filePath("one.ico"), "ico");
    QVERIFY(writer32.write(standard));
    const QImage loaded = PictureButton::loadPicture(dir.filePath("one.ico")).toImage();
    QCOMPARE(loaded.size(), QSize(32, 32));
    QCOMPARE(loaded.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(loaded.pixelColor(16, 16), QColor(Qt::yellow));
}

void TestPictureButton::missingPictureIsNull()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at a picture it cannot read");
#endif
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^picture /nonexistent\\.jpg not read"));
    QVERIFY(PictureButton::loadPicture(QStringLiteral("/nonexistent.jpg")).isNull());
    PictureButton button;
    button.resize(40, 20);
    button.setText(QStringLiteral("GO"));
    QVERIFY(!button.grab().isNull()); // a caption alone paints fine
}

QTEST_MAIN(TestPictureButton)
// Qt asks every installed image plugin about a file whose format it has
// not been told; for the splash's bitmaps that cost plugin loads (and
// libjpeg) before the first paint.
void TestPictureButton::bitmapsLoadNoImagePlugin()
{
    for (const char *path : {":/assets/stripes.bmp", ":/assets/ovx0.bmp", ":/assets/ovx1.bmp"})
        QVERIFY2(!readPicture(QString::fromLatin1(path)).isNull(), path);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("imageformats/libqjpeg"), "the JPEG plugin was loaded for a bitmap");
}

#include "tst_picturebutton.moc"

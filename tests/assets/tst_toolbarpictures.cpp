// The toolbar as a user sees it: each button shows its picture, and its
// pressed picture while held down, with the mask colour showing the
// button's white background.
#include "app/browserdesign.h"
#include "controls/picturebutton.h"
#include "support/testsupport.h"

#include <QTest>

namespace {

// Where the picture lies in the grab: the offset at which every drawn
// (non-mask) pixel of the picture matches.
QPoint findPicture(const QImage &shot, const QImage &picture)
{
    for (int dy = 0; dy + picture.height() <= shot.height(); ++dy)
        for (int dx = 0; dx + picture.width() <= shot.width(); ++dx) {
            bool match = true;
            int opaque = 0;
            for (int y = 0; y < picture.height() && match; ++y)
                for (int x = 0; x < picture.width() && match; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (qAlpha(p) != 255)
                        continue;
                    ++opaque;
                    match = (shot.pixel(dx + x, dy + y) & 0xFFFFFF) == (p & 0xFFFFFF);
                }
            if (match && opaque > 0)
                return QPoint(dx, dy);
        }
    return QPoint(-1, -1);
}

} // namespace

class TestToolbarPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void maskColourShowsBackground_data();
    void maskColourShowsBackground();
};

void TestToolbarPictures::maskColourShowsBackground_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("down");
    for (const ControlDesign &d : browserDesign()) {
        if (d.kind != ControlKind::PictureButton || !d.picture)
            continue;
        QTest::addRow("%s", d.name) << QString::fromLatin1(d.name) << QString::fromLatin1(d.picture) << false;
        if (d.pressedPicture)
            QTest::addRow("%s held down", d.name) << QString::fromLatin1(d.name)
                                                   << QString::fromLatin1(d.pressedPicture) << true;
    }
}

void TestToolbarPictures::maskColourShowsBackground()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, down);

    TestWindow w;
    auto *b = w.get<PictureButton>(button);
    b->setDown(down);
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The source file, before the mask colour is cleared.
    QImage source = PictureButton::loadPicture(file).toImage();
    QVERIFY(!source.isNull());
    const QPoint at = findPicture(shot, source);
    QVERIFY2(at.x() >= 0, "picture not found on the button");
    // Centred horizontally; above the caption where there is one.
    QVERIFY(qAbs(at.x() + source.width() / 2 - b->width() / 2) <= 2);

    // Inside the button's bevel, transparent pixels show its background.
    const QRect inner = b->rect().adjusted(2, 2, -2, -2);
    int masked = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) == 0 && inner.contains(at + QPoint(x, y))) {
                ++masked;
                QCOMPARE(QColor(shot.pixel(at.x() + x, at.y() + y)), backColour(b));
            }
    QVERIFY(masked > 0);
}

QTEST_MAIN(TestToolbarPictures)
#include "tst_toolbarpictures.moc"

// Pictures that take turns at one place, as the logo blinks: one surface
// shows the topmost one shown, painted by Qt at first and, on an X display,
// by the server once the picture has changed on screen. What a person sees
// is read back from the screen itself where there is one.
#include "controls/design.h"
#include "controls/image.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr QRgb Red = 0xffff0000, Blue = 0xff0000ff, Back = 0xff00ff00;

QString writePicture(const QTemporaryDir &dir, const QString &name, QRgb colour, bool clearCorner = false)
{
    QImage picture(24, 24, clearCorner ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.fill(colour);
    if (clearCorner)
        picture.setPixel(0, 0, 0);
    const QString path = dir.filePath(name + (clearCorner ? QStringLiteral(".png") : QStringLiteral(".bmp")));
    picture.save(path);
    return path;
}

// Two pictures at one place, "top" above "bottom", and a third elsewhere on
// a green window.
struct Pictures
{
    explicit Pictures(bool seeThroughTop = false)
    {
        const QByteArray top = writePicture(dir, "top", Red, seeThroughTop).toLocal8Bit();
        const QByteArray bottom = writePicture(dir, "bottom", Blue).toLocal8Bit();
        window.setAutoFillBackground(true);
        window.setPalette(QColor(Back));
        window.resize(120, 80);
        controls.build({{.name = "top", .kind = ControlKind::Image, .place = {150, 150, 360, 360}, .shown = false,
                         .picture = top.constData()},
                        {.name = "bottom", .kind = ControlKind::Image, .place = {150, 150, 360, 360},
                         .picture = bottom.constData()},
                        {.name = "apart", .kind = ControlKind::Image, .place = {900, 150, 360, 360},
                         .picture = bottom.constData()}},
                       &window, nullptr);
    }
    QWidget *top() const { return controls.widget("top"); }
    QWidget *bottom() const { return controls.widget("bottom"); }
    QWidget *surface() const { return Controls::drawn(top()); }

    // The logo's blink: the top picture shown, then the bottom one back;
    // what is seen after each.
    QList<QRgb> blink()
    {
        bottom()->hide();
        top()->show();
        const QRgb first = seen();
        bottom()->show();
        top()->hide();
        return {first, seen()};
    }

    // The colour at the middle of the shared place: from the screen where
    // the window system has one, else as Qt draws the window.
    QRgb seen()
    {
        // The program waits for its next event, as after a blink's handler.
        QEventLoop wait;
        QTimer::singleShot(30, &wait, &QEventLoop::quit);
        wait.exec();
        const QPoint at = window.mapToGlobal(QPoint(22, 22));
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return window.screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0);
        return window.grab(QRect(22, 22, 1, 1)).toImage().pixel(0, 0);
    }

    QTemporaryDir dir;
    QWidget window;
    Controls controls;
};

bool byServer(const QWidget *surface)
{
    return surface->testAttribute(Qt::WA_NativeWindow) && surface->testAttribute(Qt::WA_PaintOnScreen);
}

} // namespace

class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void turnsAtOnePlaceShowTheTopmostShown();
    void aChangingPictureIsShownByTheServer();
    void seeThroughPicturesStayWithQt();
};

void TestImage::turnsAtOnePlaceShowTheTopmostShown()
{
    Pictures p;
    QCOMPARE(p.surface(), Controls::drawn(p.bottom()));
    QVERIFY(Controls::drawn(p.controls.widget("apart")) != p.surface());
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));

    struct Case
    {
        bool top, bottom;
        QRgb seen;
    };
    // In a blink's order: one picture hidden before the other is shown.
    const QList<Case> cases = {{false, true, Blue}, {true, true, Red},   {true, false, Red},
                               {false, false, Back}, {false, true, Blue}, {true, true, Red}};
    for (const Case &c : cases) {
        p.top()->setVisible(c.top);
        p.bottom()->setVisible(c.bottom);
        QCOMPARE(p.seen(), c.seen);
        // The pointer passes through the place while no picture is shown.
        QCOMPARE(p.surface()->testAttribute(Qt::WA_TransparentForMouseEvents), !c.top && !c.bottom);
    }
}

void TestImage::aChangingPictureIsShownByTheServer()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    Pictures p;
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    QCOMPARE(p.seen(), Blue);
    // Shown and hidden while off screen, or shown for the first time:
    // painted as any picture.
    QVERIFY(!byServer(p.surface()));
    QVERIFY(!byServer(Controls::drawn(p.controls.widget("apart"))));

    for (int blink = 0; blink < 3; ++blink)
        QCOMPARE(p.blink(), (QList<QRgb>{Red, Blue}));
    QVERIFY(byServer(p.surface()));
    QVERIFY(!byServer(Controls::drawn(p.controls.widget("apart"))));
    // Only the surface got a window of its own.
    QVERIFY(!p.window.findChild<QWidget *>("pictureShelf")->testAttribute(Qt::WA_NativeWindow));

    // No picture: what lies beneath shows, and comes back covered.
    p.bottom()->hide();
    QCOMPARE(p.seen(), Back);
    QVERIFY(p.surface()->isHidden());
    p.top()->show();
    QCOMPARE(p.seen(), Red);
    QVERIFY(!p.surface()->isHidden());

    // Covered by another window and uncovered again: the server redraws it.
    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setGeometry(QRect(p.window.mapToGlobal(QPoint(0, 0)), QSize(60, 60)));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.hide();
    QCOMPARE(p.seen(), Red);
}

void TestImage::seeThroughPicturesStayWithQt()
{
    // A picture with clear pixels must let what is beneath show through,
    // which a window of its own cannot.
    Pictures p(true);
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    for (int blink = 0; blink < 2; ++blink)
        QCOMPARE(p.blink(), (QList<QRgb>{Red, Blue}));
    QVERIFY(!p.surface()->testAttribute(Qt::WA_PaintOnScreen));
}

QTEST_MAIN(TestImage)
#include "tst_image.moc"

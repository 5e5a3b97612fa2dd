#include "controls/label.h"
#include "controls/picturebutton.h"
#include "controls/addresses.h"

#include "panelsupport.h"
#include "support/userinput.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace PanelTest;

namespace {

const QString Salutation = QStringLiteral("Dear GOD,") + QString(125, QLatin1Char(' '));

bool isWithin(QWidget *hit, QWidget *container)
{
    return hit == container || (hit && container->isAncestorOf(hit));
}

// The rightmost and leftmost dark pixel in a band of rows of an image.
QPair<int, int> inkExtent(const QImage &image, int top, int bottom)
{
    int left = image.width(), right = -1;
    for (int y = qMax(top, 0); y < qMin(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

} // namespace

class TestPrayers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void texts_data();
    void texts();
    void bodyStartsBelowTheSalutation_data() { texts_data(); }
    void bodyStartsBelowTheSalutation();
    void clicks_data();
    void clicks();
    void coversTheOtherPanelsAndTheStrip();
    void onlyCloseTakesTheFocus();
};

void TestPrayers::texts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bodyLength");
    QTest::addColumn<QString>("ending");
    QTest::newRow("guidance") << "Label6" << 687 << 553 << "AMEN.";
    QTest::newRow("the right thing") << "Label4" << 909 << 775 << "GOD BLESS :) ";
}

void TestPrayers::texts()
{
    QFETCH(QString, label);
    QFETCH(int, length);
    QFETCH(int, bodyLength);
    QFETCH(QString, ending);
    ShownWindow w;
    QVERIFY(w.exposed);
    const QString text = w.get<Label>(label)->text();
    QCOMPARE(text.size(), length);
    QVERIFY(text.startsWith(Salutation));
    const QString body = text.mid(Salutation.size());
    QVERIFY(!body.front().isSpace());
    QCOMPARE(body.size(), bodyLength);
    QVERIFY2(text.endsWith(ending) && !text.endsWith(ending + QLatin1Char(' ')), qPrintable(text.right(20)));

    // The same after closing and reopening.
    clickOn(w, "prayerclick");
    clickOn(w, "Close1");
    QVERIFY(w.widget("prayers")->isHidden());
    clickOn(w, "prayerclick");
    QCOMPARE(w.get<Label>(label)->text(), text);
}

void TestPrayers::bodyStartsBelowTheSalutation()
{
    QFETCH(QString, label);
    ShownWindow w;
    QVERIFY(w.exposed);
    clickOn(w, "prayerclick");
    auto *prayer = w.get<Label>(label);
    const QImage image = prayer->grab().toImage();
    const QFontMetrics metrics(prayer->font());
    const int lineHeight = metrics.lineSpacing();

    // First line: the salutation alone; the spaces after it draw nothing.
    const auto [left0, right0] = inkExtent(image, 0, lineHeight - 1);
    QVERIFY(left0 <= 2);
    QVERIFY2(right0 <= metrics.horizontalAdvance(QStringLiteral("Dear GOD,")) + 1, qPrintable(QString::number(right0)));
    // Second line: the body, from the left edge across most of the width.
    const auto [left1, right1] = inkExtent(image, lineHeight + 1, 2 * lineHeight - 1);
    QVERIFY2(left1 <= 2, qPrintable(QString::number(left1)));
    QVERIFY2(right1 > prayer->width() / 2, qPrintable(QString::number(right1)));

    // Nothing is cut off at the label's bottom edge.
    const QRect needed = metrics.boundingRect(QRect(0, 0, prayer->width(), 10000),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, prayer->text());
    QVERIFY2(needed.height() <= prayer->height(), qPrintable(QString::number(needed.height())));
}

void TestPrayers::clicks_data()
{
    clickTable();
    QTest::newRow("the opener") << "prayerclick" << QStringList{} << QStringList{} << QStringList{"prayers"};
    QTest::newRow("the opener again") << "prayerclick" << QStringList{"prayers"} << QStringList{}
                                      << QStringList{"prayers"};
    QTest::newRow("Close") << "Close1" << QStringList{"prayers", "websitelist"} << QStringList{}
                           << QStringList{"websitelist"};
    QTest::newRow("'add your website' lies beneath") << "add" << QStringList{"prayers"} << QStringList{}
                                                     << QStringList{"prayers"};
    QTest::newRow("'add your website' once closed") << "add" << QStringList{}
                                                    << QStringList{"Navigate:" + Addresses::AddSite} << QStringList{};
    QTest::newRow("the lower part of site1") << "site1" << QStringList{"prayers"}
                                             << QStringList{"Navigate:" + Addresses::MoreTraffic} << QStringList{};
}

void TestPrayers::clicks()
{
    clickRow(false); // some lie beneath the panel
}

void TestPrayers::coversTheOtherPanelsAndTheStrip()
{
    ShownWindow w;
    QVERIFY(w.exposed);
    QWidget *prayers = w.widget("prayers");
    QWidget *directory = w.widget("websitelist");
    QWidget *book = w.widget("addressbox");
    for (const char *opener : {"list", "Label20", "prayerclick"})
        clickOn(w, opener);
    QVERIFY(prayers->isVisible() && directory->isVisible() && book->isVisible());

    // The directory shows only in a strip 240 twips (16 pixels) wide beside
    // the prayers; the window's edge cuts one pixel of it.
    const QRect strip = directory->geometry().intersected(w->rect()).adjusted(prayers->width(), 0, 0, 0);
    QCOMPARE(strip.left(), prayers->geometry().right() + 1);
    QCOMPARE(directory->geometry().right() - prayers->geometry().right(), 16);
    for (int y : {strip.top(), strip.center().y(), strip.bottom()}) {
        QVERIFY(isWithin(w->childAt(strip.left(), y), directory));
        QVERIFY(isWithin(w->childAt(strip.left() - 1, y), prayers));
    }
    // The address book lies wholly beneath the prayers.
    const QRect b = book->geometry();
    for (const QPoint p : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight(), b.center()})
        QVERIFY(isWithin(w->childAt(p), prayers));
    // Without the prayers, the directory lies above the address book, which
    // shows below the directory's bottom edge.
    prayers->hide();
    QVERIFY(isWithin(w->childAt(b.center()), directory));
    QVERIFY(isWithin(w->childAt(b.left() + 1, directory->geometry().bottom() + 1), book));
    prayers->show();

    // The bottom strip: "add your website" wholly covered; the others show
    // from the row below the panel down, "AddressBook" whole.
    const int below = prayers->geometry().bottom() + 1;
    const QRect add = w.widget("add")->geometry();
    QCOMPARE(add.bottom(), below - 1);
    QVERIFY(isWithin(w->childAt(add.bottomRight()), prayers));
    for (const char *name : {"site1", "list", "launch2", "prayerclick", "getwebsite"}) {
        const QRect r = w.widget(name)->geometry();
        QVERIFY2(isWithin(w->childAt(r.topLeft()), prayers), name);
        QCOMPARE(w->childAt(r.left() + 1, below), w.widget(name));
    }
    QCOMPARE(w->childAt(w.widget("Label20")->geometry().topLeft()), w.widget("Label20"));
}

void TestPrayers::onlyCloseTakesTheFocus()
{
    ShownWindow w;
    QVERIFY(w.exposed);
    QCOMPARE(w->controls().tabPlaces().value("Close1", -1), 84);
    for (QWidget *child : w.widget("prayers")->findChildren<QWidget *>())
        QCOMPARE(child->focusPolicy() == Qt::NoFocus, child->objectName() != "Close1");

    // With the panel open, Tab from the web view (28) comes to "Close" (84):
    // everything placed between is hidden in browser mode.
    clickOn(w, "prayerclick");
    w.widget("Wweb")->setFocus();
    QCOMPARE(QApplication::focusWidget(), w.widget("Wweb"));
    UserInput::key(&w.window(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.widget("Close1"));
    UserInput::key(&w.window(), Qt::Key_Space);
    QVERIFY(w.widget("prayers")->isHidden());
}

QTEST_MAIN(TestPrayers)
#include "tst_prayers.moc"

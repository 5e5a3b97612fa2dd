// The designed faces this system lacks are drawn in their stand-ins, the
// URW ones from their OpenType files rather than their Type 1 twins.
#include "controls/fonts.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTest>

// Checks each table row in regular and in bold: makeFont turns the designed face into a QFont,
// QFontInfo tells which family the system matched, and QRawFont looks inside the font behind it. A
// family name alone would not tell an OpenType file from a Type 1 one, so each row also names a
// table the file must hold.
class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void designedFacesUseTheirStandIns_data();
    void designedFacesUseTheirStandIns();
};

void TestFonts::designedFacesUseTheirStandIns_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("outlines"); // a table only that kind of font file has

    QTest::newRow("MS Sans Serif") << QByteArray("MS Sans Serif") << "Liberation Sans" << QByteArray("glyf");
    QTest::newRow("Swis721 Ex BT") << QByteArray("Swis721 Ex BT") << "DejaVu Sans" << QByteArray("glyf");
    // Table tags are four bytes long, so the blank after CFF belongs to the name.
    QTest::newRow("Palatia") << QByteArray("Palatia") << "P052" << QByteArray("CFF ");
    QTest::newRow("Pegasus") << QByteArray("Pegasus") << "URW Bookman" << QByteArray("CFF ");
    QTest::newRow("Signboard") << QByteArray("Signboard") << "URW Gothic" << QByteArray("CFF ");
    QTest::newRow("Saloon") << QByteArray("Saloon") << "C059" << QByteArray("CFF ");
}

void TestFonts::designedFacesUseTheirStandIns()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, family);
    QFETCH(QByteArray, outlines);

    for (const bool bold : {false, true}) {
        FontDesign design;
        design.face = face.constData();
        design.size = 26.25;
        design.bold = bold;
        const QFont font = makeFont(design);
        // Qt may add the foundry in brackets to a family name; cutting at " [" turns "P052 [x]"
        // into "P052".
        QCOMPARE(QFontInfo(font).family().section(QLatin1String(" ["), 0, 0), family);
        QCOMPARE(QFontInfo(font).bold(), bold);
        // fontTable returns an empty array for a table the font lacks.
        QVERIFY2(!QRawFont::fromFont(font).fontTable(outlines.constData()).isEmpty(),
                 qPrintable(QStringLiteral("%1%2 is not drawn from a file with a '%3' table")
                                .arg(QString::fromLatin1(face), bold ? QStringLiteral(" bold") : QString(),
                                     QString::fromLatin1(outlines))));
    }
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"

// What the address box does with what was typed: open it or search for it,
// and the engines' search addresses.
#include "places/typedaddress.h"

#include <QTest>
#include <QUrlQuery>

// Qt Test runs the private slots one after another. A slot whose name ends in _data fills a table
// first, and the slot of the same name without that ending then runs once for each row.
class TestTypedAddress : public QObject
{
    Q_OBJECT
private slots:
    void searchOrOpen_data();
    void searchOrOpen();
    void searchUrls_data();
    void searchUrls();
    void engineNames();
};

void TestTypedAddress::searchOrOpen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("search");
    const struct { const char *typed; bool search; } cases[] = {
        {"bible verses about love", true},
        {"hello", true},
        {"localhost", false},
        {"localhost:8080", false},
        {"localhost:8080/page", false},
        {"john.smith", true},
        {"example.org", false},
        {"www.example.org/path?q=1", false},
        {"example.org:8080", false},
        {"?example.org", true},
        {"http://foo", false},
        {"about:blank", false},
        {"file:///tmp/x", false},
        {"127.0.0.1", false},
        {"127.0.0.1:8000/x", false},
        {"[::1]", false},
        {"[::1]:8080/x", false},
        {"what is a.org", true},
        {"EXAMPLE.ORG", false},
        {"mailto:a@b.org", false},
        {"c++", true},
        {"\u4f8b\u5b50.\u4e2d\u56fd", false},
        {"a:b", true},
        {"1.2.3", true},
        {"", false},
        {"   ", false},
    };
    // The typed text doubles as the row's name. The two blank inputs need words of their own: ""
    // has a zero first byte and is named "empty", "   " starts with a space and is named "spaces".
    for (const auto &c : cases)
        QTest::newRow(c.typed[0] && c.typed[0] != ' ' ? c.typed : (c.typed[0] ? "spaces" : "empty"))
            << QString::fromUtf8(c.typed) << c.search;
}

void TestTypedAddress::searchOrOpen()
{
    QFETCH(QString, typed);
    QFETCH(bool, search);
    QCOMPARE(TypedAddress::isSearch(typed), search);
}

void TestTypedAddress::searchUrls_data()
{
    // The engine travels through the table as an int, and searchUrls() turns it back into the
    // enum.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("DuckDuckGo") << int(TypedAddress::Engine::DuckDuckGo) << "https://duckduckgo.com/?q=";
    QTest::newRow("Google") << int(TypedAddress::Engine::Google) << "https://www.google.com/search?q=";
    QTest::newRow("Bing") << int(TypedAddress::Engine::Bing) << "https://www.bing.com/search?q=";
}

void TestTypedAddress::searchUrls()
{
    QFETCH(int, engine);
    QFETCH(QString, prefix);
    const auto e = TypedAddress::Engine(engine);
    // "+", "&", "=", "#" and "%" are the words' own, not the query's syntax.
    for (const QString &words : {QStringLiteral("c++ & c"), QStringLiteral("a=b #1 100%"),
                                 QStringLiteral("\u00e9glise \u6559\u4f1a")}) {
        const QUrl url = TypedAddress::searchUrl(e, words);
        QVERIFY2(url.toString(QUrl::FullyEncoded).startsWith(prefix), qPrintable(url.toString()));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), words);
        // A bare "&" in "c++ & c" would end the value early and begin a second item, so the items
        // are counted too.
        QCOMPARE(QUrlQuery(url).queryItems().size(), 1);
    }
    // What the user typed to force a search: "?" and spaces go.
    QCOMPARE(QUrlQuery(TypedAddress::searchUrl(e, QStringLiteral("  ?example.org "))).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             QStringLiteral("example.org"));
}

void TestTypedAddress::engineNames()
{
    for (auto engine : {TypedAddress::Engine::DuckDuckGo, TypedAddress::Engine::Google, TypedAddress::Engine::Bing})
        QCOMPARE(TypedAddress::fromName(TypedAddress::name(engine)), engine);
    // The round trip above would also pass with other spellings, so the names themselves are
    // pinned here.
    QCOMPARE(TypedAddress::name(TypedAddress::Engine::DuckDuckGo), QStringLiteral("DuckDuckGo"));
    QCOMPARE(TypedAddress::name(TypedAddress::Engine::Google), QStringLiteral("Google"));
    QCOMPARE(TypedAddress::name(TypedAddress::Engine::Bing), QStringLiteral("Bing"));
    // An unknown name and a null one both fall back to DuckDuckGo.
    QCOMPARE(TypedAddress::fromName(QStringLiteral("AltaVista")), TypedAddress::Engine::DuckDuckGo);
    QCOMPARE(TypedAddress::fromName(QString()), TypedAddress::Engine::DuckDuckGo);
}

QTEST_GUILESS_MAIN(TestTypedAddress)
#include "tst_typedaddress.moc"

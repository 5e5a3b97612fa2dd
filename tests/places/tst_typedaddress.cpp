// What the address box does with what was typed: open it or search for it,
// and the engines' search addresses.
#include "places/typedaddress.h"

#include <QDir>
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
    // What is opened; empty where the words are searched for.
    QTest::addColumn<QString>("opened");
    const struct { const char *typed; const char *opened; } cases[] = {
        // Words.
        {"bible verses about love", ""},
        {"hello", ""},
        {"john.smith", ""},
        {"?example.org", ""},
        {"what is a.org", ""},
        {"c++", ""},
        {"a:b", ""},
        {"1.2.3", ""},
        {"3.14", ""},
        {"12:30", ""},
        {"12/25/2024", ""},
        {"@anna", ""},
        {"anna@example.org", ""},
        {"and/or what it means", ""},
        {"~anna", ""},
        // Addresses as they have always opened.
        {"localhost", "http://localhost"},
        {"localhost:8080", "http://localhost:8080"},
        {"localhost:8080/page", "http://localhost:8080/page"},
        {"example.org", "http://example.org"},
        {"EXAMPLE.ORG", "http://example.org"},
        {"www.example.org/path?q=1", "http://www.example.org/path?q=1"},
        {"example.org:8080", "http://example.org:8080"},
        {"john.smith:8080", "http://john.smith:8080"},
        {"http://foo", "http://foo"},
        {"HTTPS://Example.org/A", "https://example.org/A"},
        {"about:blank", "about:blank"},
        {"file:///tmp/x", "file:///tmp/x"},
        {"mailto:a@b.org", "mailto:a@b.org"},
        {"\u4f8b\u5b50.\u4e2d\u56fd", "http://\u4f8b\u5b50.\u4e2d\u56fd"},
        {"  example.org/  ", "http://example.org/"},
        // IP addresses.
        {"127.0.0.1", "http://127.0.0.1"},
        {"127.0.0.1:8000/x", "http://127.0.0.1:8000/x"},
        {"[::1]", "http://[::1]"},
        {"[::1]:8080/x", "http://[::1]:8080/x"},
        {"::1", "http://[::1]"},
        {"fe80::1", "http://[fe80::1]"},
        {"[::1]:99999", ""},
        // A user name and password are never searched for.
        {"user:pass@example.com/page", "http://user:pass@example.com/page"},
        {"user:pass@example.com", "http://user:pass@example.com"},
        {"user:pass@intranet", "http://user:pass@intranet"},
        {"user@192.168.0.1", "http://user@192.168.0.1"},
        {"user@host/x", "http://user@host/x"},
        {"user@router:8080", "http://user@router:8080"},
        {"http://user:pass@example.com/", "http://user:pass@example.com/"},
        // A space in the path.
        {"en.wikipedia.org/wiki/Jim Beam", "http://en.wikipedia.org/wiki/Jim%20Beam"},
        {"localhost/a b?c d", "http://localhost/a%20b?c%20d"},
        {"https://example.org/a b", "https://example.org/a%20b"},
        // One word, with a path or a port.
        {"intranet/", "http://intranet/"},
        {"printer/", "http://printer/"},
        {"host/path?q", "http://host/path?q"},
        {"router:8080", "http://router:8080"},
        // Files.
        {"/home/me/file.html", "file:///home/me/file.html"},
        {"/home/me/my file#1.html", "file:///home/me/my%20file%231.html"},
        // A path is of this computer; once, "//[&'" made an address that was none (fuzz_typedaddress).
        {"//srv/share.html", "file:///srv/share.html"},
        {"//[&'", "file:///[&'"},
        {"~/page.html", "file://HOME/page.html"},
        {"~", "file://HOME"},
        // Names for one's own machine and network.
        {"app.localhost", "http://app.localhost"},
        {"printer.local", "http://printer.local"},
        {"site.test", "http://site.test"},
        {"foo.example", "http://foo.example"},
        {"foo.internal/x", "http://foo.internal/x"},
        {"router.home.arpa", "http://router.home.arpa"},
        {"local", ""},
        {"test", ""},
        {"foo.invalid", ""},
        {"foo.invalid:8080", ""},
        {"foo.invalid/x", ""},
        // Slips mended.
        {"example\u3002com", "http://example.com"},
        {"example\uff0ecom/x", "http://example.com/x"},
        {"www\uff61example\uff61com", "http://www.example.com"},
        {"example..com", "http://example.com"},
        {"http://example..com/a..b", "http://example.com/a..b"},
        {"http;//example.com", "http://example.com"},
        {"https//example.com/x", "https://example.com/x"},
        {"http:/example.com", "http://example.com"},
        {"http:///example.com", "http://example.com"},
        {"https:\\\\example.com", "https://example.com"},
        {"://www.example.org", "http://www.example.org"},
        {"htp://example.com", "http://example.com"},
        {"htps://example.com", "https://example.com"},
        // Never run from the box.
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"   javascript:void(0)", ""},
        {"java\tscript:alert(1)", ""},
        // What cannot be an address.
        {"http://example.org:abc", ""},
        {"http://example.org:123456", ""},
        {"example.org:abc", ""},
        {"http://", ""},
        {"http://exa mple.org/", ""},
        {"", ""},
        {"   ", ""},
    };
    const QString home = QDir::homePath();
    for (const auto &c : cases)
        QTest::newRow(c.typed[0] && c.typed[0] != ' ' ? c.typed : (c.typed[0] ? "spaces" : "empty"))
            << QString::fromUtf8(c.typed) << QString::fromUtf8(c.opened).replace(QStringLiteral("HOME"), home);
}

void TestTypedAddress::searchOrOpen()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    const QUrl address = TypedAddress::addressFor(typed);
    QCOMPARE(address, opened.isEmpty() ? QUrl() : QUrl(opened));
    QVERIFY(opened.isEmpty() || address.isValid());
    QCOMPARE(TypedAddress::isSearch(typed), opened.isEmpty() && !typed.trimmed().isEmpty());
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

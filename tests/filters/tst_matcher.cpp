// The filter engine: lists in the Adblock Plus syntax, matched request by
// request; element hiding by domain; the real installed lists.
#include "filters/filterengine.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(RequestType)

class TestMatcher : public QObject
{
    Q_OBJECT
private slots:
    void match_data();
    void match();
    void skippedFiltersAreCounted();
    void elementHiding();
    void pageExceptions();
    void installedLists();
};

namespace {

const char *const News = "https://news.example.org/";

std::string utf8(const QString &s)
{
    return s.toStdString();
}

} // namespace

void TestMatcher::match_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("request");
    QTest::addColumn<RequestType>("type");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("decidedBy"); // the deciding filter; empty: none matched

    const auto S = RequestType::Script;
    const auto I = RequestType::Image;
    auto row = [](const char *name, const char *list, const char *page, const char *request, RequestType type,
                  bool blocked, const char *decidedBy) {
        QTest::newRow(name) << QString::fromUtf8(list) << QString::fromUtf8(page) << QString::fromUtf8(request)
                            << type << blocked << QString::fromUtf8(decidedBy);
    };

    // Host anchors and separators.
    const char *host = "||ads.example.com^";
    row("host anchor: the host", host, News, "https://ads.example.com/a.js", S, true, host);
    row("host anchor: a subdomain", host, News, "https://cdn.ads.example.com/a.js", S, true, host);
    row("host anchor: no port or path", host, News, "http://ads.example.com:8080", S, true, host);
    row("host anchor: a longer label", host, News, "https://badads.example.com/a.js", S, false, "");
    row("host anchor: a longer host", host, News, "https://ads.example.com.evil.org/", S, false, "");
    row("host anchor: in the query", host, News, "https://other.org/?u=ads.example.com/", S, false, "");
    row("separator before query", "||example.net/track^", News, "https://example.net/track?x=1", S, true,
        "||example.net/track^");
    row("separator is not a letter", "||example.net/track^", News, "https://example.net/tracker", S, false, "");

    // Start and end anchors, wildcards, plain substrings.
    row("start anchor", "|https://track.", News, "https://track.example.org/p", S, true, "|https://track.");
    row("start anchor elsewhere", "|https://track.", News, "https://x.org/?r=https://track.x", S, false, "");
    row("end anchor", ".gif|", News, "https://x.org/a.gif", I, true, ".gif|");
    row("end anchor with query", ".gif|", News, "https://x.org/a.gif?x=1", I, false, "");
    row("wildcard", "/banner/*/ad_", News, "https://x.org/banner/123/ad_top.png", I, true, "/banner/*/ad_");
    row("wildcard order", "/banner/*/ad_", News, "https://x.org/ad_/banner/1", I, false, "");
    row("substring, any case", "/AdFrame.", News, "https://x.org/js/adframe.js", S, true, "/AdFrame.");
    // A filter found by a token of the URL is tried where that token lies:
    // every place, and with what comes before the token in the pattern.
    row("token twice, second place", "/banner/ad_", News, "https://x.org/banner/x/banner/ad_1.png", I, true,
        "/banner/ad_");
    row("token after a literal", "-ad-banner/", News, "https://x.org/top-ad-banner/1.png", I, true, "-ad-banner/");
    row("token after another literal", "-ad-banner/", News, "https://x.org/top-ab-banner/1.png", I, false, "");

    // Regular expressions.
    const char *re = "/\\/ads\\/[0-9]+\\.js/";
    row("regex", re, News, "https://x.org/ads/123.js", S, true, re);
    row("regex no match", re, News, "https://x.org/ads/abc.js", S, false, "");
    row("regex with alternatives", "/\\/adframe\\/|bannerad/", News, "https://x.org/p/bannerad.js", S, true,
        "/\\/adframe\\/|bannerad/");
    row("regex with options", "/\\/ads\\/[0-9]+\\.js$/$image", News, "https://x.org/ads/1.js", S, false, "");
    row("regex with dollar", "/\\/ads\\/[0-9]+\\.js$/$script", News, "https://x.org/ads/1.js", S, true,
        "/\\/ads\\/[0-9]+\\.js$/$script");

    // Exceptions and important.
    row("exception", "||ads.example.com^\n@@||ads.example.com/ok/", News, "https://ads.example.com/ok/a.js", S,
        false, "@@||ads.example.com/ok/");
    row("exception elsewhere", "||ads.example.com^\n@@||ads.example.com/ok/", News, "https://ads.example.com/no/",
        S, true, "||ads.example.com^");
    row("important beats exception", "||ads.example.com^$important\n@@||ads.example.com^", News,
        "https://ads.example.com/a.js", S, true, "||ads.example.com^$important");
    row("exception alone blocks nothing", "@@||ads.example.com^", News, "https://ads.example.com/", S, false, "");
    row("page allowed by $document", "||ads.example.com^\n@@||good.example.org^$document",
        "https://www.good.example.org/p", "https://ads.example.com/a.js", S, false,
        "@@||good.example.org^$document");
    row("other page not allowed", "||ads.example.com^\n@@||good.example.org^$document", News,
        "https://ads.example.com/a.js", S, true, "||ads.example.com^");

    // Third party, by registrable domain.
    const char *tp = "||b.example.co.uk^$third-party";
    row("third-party: same registrable domain", tp, "https://a.example.co.uk/", "https://b.example.co.uk/x", S,
        false, "");
    row("third-party: other site under the suffix", tp, "https://other.co.uk/", "https://b.example.co.uk/x", S,
        true, tp);
    row("third-party: other domain", tp, News, "https://b.example.co.uk/x", S, true, tp);
    const char *fp = "/beacon.$~third-party";
    row("first-party only: same site", fp, "https://www.example.org/", "https://cdn.example.org/beacon.gif", I,
        true, fp);
    row("first-party only: other site", fp, "https://example.net/", "https://cdn.example.org/beacon.gif", I, false,
        "");

    // domain= with negations: the most specific entry decides.
    const char *dom = "/promo/$domain=example.org|~shop.example.org";
    row("domain: included", dom, "https://example.org/", "https://cdn.net/promo/1.png", I, true, dom);
    row("domain: subdomain of included", dom, "https://www.example.org/", "https://cdn.net/promo/1.png", I, true,
        dom);
    row("domain: negated subdomain", dom, "https://shop.example.org/", "https://cdn.net/promo/1.png", I, false, "");
    row("domain: elsewhere", dom, "https://example.net/", "https://cdn.net/promo/1.png", I, false, "");
    row("domain: negation only, elsewhere", "/promo/$domain=~example.org", "https://example.net/",
        "https://cdn.net/promo/1.png", I, true, "/promo/$domain=~example.org");
    row("domain: negation only, there", "/promo/$domain=~example.org", "https://example.org/",
        "https://cdn.net/promo/1.png", I, false, "");
    row("domain: a filter with no pattern", "$popup,domain=example.org", "https://example.org/",
        "https://anything.example/", RequestType::Popup, true, "$popup,domain=example.org");

    // Types: each type name takes its own type only; "~type" all but it.
    const struct {
        const char *name;
        RequestType type;
    } types[] = {{"script", S},
                 {"image", I},
                 {"stylesheet", RequestType::Stylesheet},
                 {"object", RequestType::Object},
                 {"xmlhttprequest", RequestType::XmlHttpRequest},
                 {"subdocument", RequestType::Subdocument},
                 {"media", RequestType::Media},
                 {"font", RequestType::Font},
                 {"websocket", RequestType::WebSocket},
                 {"ping", RequestType::Ping},
                 {"other", RequestType::Other},
                 {"document", RequestType::Document},
                 {"popup", RequestType::Popup}};
    for (const auto &t : types) {
        const QByteArray filter = "||t.example^$" + QByteArray(t.name);
        const RequestType other = t.type == S ? I : S;
        QTest::addRow("type %s", t.name) << QString::fromUtf8(filter) << News << "https://t.example/x" << t.type
                                         << true << QString::fromUtf8(filter);
        QTest::addRow("type %s, other type", t.name) << QString::fromUtf8(filter) << News << "https://t.example/x"
                                                     << other << false << QString();
    }
    row("~type: that type", "||t.example^$~image", News, "https://t.example/x", I, false, "");
    row("~type: another type", "||t.example^$~image", News, "https://t.example/x", S, true, "||t.example^$~image");
    row("no type: not a page load", "||t.example^", News, "https://t.example/", RequestType::Document, false, "");
    row("no type: not a popup", "||t.example^", News, "https://t.example/", RequestType::Popup, false, "");
    row("type exception", "||t.example^\n@@||t.example^$image", News, "https://t.example/x", I, false,
        "@@||t.example^$image");
    row("type exception, other type", "||t.example^\n@@||t.example^$image", News, "https://t.example/x", S, true,
        "||t.example^");

    // match-case.
    row("match-case", "/BigAd/$match-case", News, "https://x.org/BigAd/1", I, true, "/BigAd/$match-case");
    row("match-case, other case", "/BigAd/$match-case", News, "https://x.org/bigad/1", I, false, "");

    // Unknown options drop the whole filter, never a part of it.
    row("unknown option", "||ads.example.com^$rewrite=abp-resource:blank-mp4", News, "https://ads.example.com/v.mp4",
        RequestType::Media, false, "");
    row("unknown option beside known", "||ads.example.com^$script,frobnicate", News, "https://ads.example.com/a.js",
        S, false, "");
    row("unknown option on an exception", "||ads.example.com^\n@@||ads.example.com^$csp=x", News,
        "https://ads.example.com/a.js", S, true, "||ads.example.com^");

    // Plain host lines (the malware list) and $all.
    row("host line", "evil.example", News, "https://evil.example/", S, true, "evil.example");
    row("host line: subdomain, page load", "evil.example", News, "https://a.b.evil.example/x",
        RequestType::Document, true, "evil.example");
    row("host line: subdomain", "evil.example", News, "https://a.b.evil.example/x", I, true, "evil.example");
    row("host line: other host", "evil.example", News, "https://notevil.example/", S, false, "");
    row("host line: longer host", "evil.example", News, "https://evil.example.com/", S, false, "");
    row("$all takes page loads", "||mal.example/dl/x.zip^$all", News, "https://mal.example/dl/x.zip",
        RequestType::Document, true, "||mal.example/dl/x.zip^$all");

    // Comments and headers are not filters; nor is one that names nothing.
    row("comment", "[Adblock Plus 2.0]\n! ||ads.example.com^", News, "https://ads.example.com/", S, false, "");
    row("empty pattern", "*\n|", News, "https://x.org/", S, false, "");
}

void TestMatcher::match()
{
    QFETCH(QString, list);
    QFETCH(QString, page);
    QFETCH(QString, request);
    QFETCH(RequestType, type);
    QFETCH(bool, blocked);
    QFETCH(QString, decidedBy);

    FilterEngine engine;
    engine.addList(QStringLiteral("test"), utf8(list));
    const MatchResult result = engine.match(page, request, type);
    QCOMPARE(result.blocked, blocked);
    QCOMPARE(result.filterText(), decidedBy);
}

void TestMatcher::skippedFiltersAreCounted()
{
    FilterEngine engine;
    const ListStats stats = engine.addList(QStringLiteral("mixed"),
                                           "[Adblock Plus 2.0]\n"
                                           "! a comment\n"
                                           "||ads.example.com^\n"
                                           "||v.example^$rewrite=abp-resource:blank-mp4\n"
                                           "||w.example^$redirect=noop.js,script\n"
                                           "||x.example^$script,frobnicate\n"
                                           "/(unclosed/\n"
                                           "/(a+)+$/\n"
                                           "||y.example^$elemhide\n"
                                           "example.org##.ad\n"
                                           "example.org#?#div:-abp-has(.ad)\n"
                                           "example.org##+js(noop)\n");
    QCOMPARE(stats.requestFilters, 1);
    QCOMPARE(stats.hidingRules, 1);
    QCOMPARE(stats.skipped, 8);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("unknown option rewrite")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("unknown option redirect")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("unknown option frobnicate")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("invalid regular expression")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("regular expression too costly")), 1);
    // $elemhide says what a page may do; on a blocking filter it means nothing.
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("unknown option elemhide")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("extended element hiding syntax")), 1);
    QCOMPARE(stats.skippedWhy.value(QStringLiteral("scriptlet or HTML filter")), 1);
    QCOMPARE(engine.filterCount(), 1);
}

void TestMatcher::elementHiding()
{
    FilterEngine engine;
    engine.addList(QStringLiteral("hiding"),
                   "example.org##.ad\n"
                   "example.org,~shop.example.org##.banner\n"
                   "shop.example.org#@#.ad\n"
                   "other.net##div[id^=\"sponsor\"]\n"
                   "##.generic-ad\n"
                   "##.everywhere\n"
                   "news.example.org#@#.generic-ad\n"
                   "read.example.*##.wildcard\n");
    const ElementHiding &hiding = engine.elementHiding();
    QCOMPARE(hiding.selectorsFor("www.example.org"), (QStringList{".ad", ".banner"}));
    QCOMPARE(hiding.selectorsFor("shop.example.org"), QStringList());
    QCOMPARE(hiding.selectorsFor("other.net"), QStringList{"div[id^=\"sponsor\"]"});
    QCOMPARE(hiding.selectorsFor("example.com"), QStringList());
    // Generic rules are kept apart, with their exceptions honoured.
    QCOMPARE(hiding.genericSelectors("www.example.com"), (QStringList{".generic-ad", ".everywhere"}));
    QCOMPARE(hiding.genericSelectors("news.example.org"), QStringList{".everywhere"});
    QCOMPARE(engine.hidingCss("https://example.org/page"),
             QStringLiteral(".ad { display: none !important; }\n.banner { display: none !important; }\n"));
}

void TestMatcher::pageExceptions()
{
    FilterEngine engine;
    engine.addList(QStringLiteral("pages"),
                   "example.org##.ad\n"
                   "@@||example.org^$elemhide\n"
                   "@@||forum.example.net^$generichide\n"
                   "@@||trusted.example^$document\n");
    QCOMPARE(engine.pageExceptions("https://www.example.org/"), std::uint8_t(ElemHideOff));
    QCOMPARE(engine.pageExceptions("https://forum.example.net/t/1"), std::uint8_t(GenericHideOff));
    QCOMPARE(engine.pageExceptions("https://trusted.example/"), std::uint8_t(PageAllowed));
    QCOMPARE(engine.pageExceptions("https://example.com/"), std::uint8_t(0));
    QVERIFY(engine.hidingCss("https://www.example.org/").isEmpty());
    // A page exception is no blocking filter: nothing is blocked by it.
    QVERIFY(!engine.match(QStringLiteral("https://example.org/"), QStringLiteral("https://example.org/"),
                              RequestType::Document).blocked);
}

void TestMatcher::installedLists()
{
    const QStringList paths = FilterEngine::standardListPaths();
    for (const QString &path : paths)
        if (!QFile::exists(path))
            QSKIP("the webext-ublock-origin-chromium package is not installed");
    FilterEngine engine;
    int total = 0;
    for (const QString &path : paths) {
        const ListStats stats = engine.addListFile(path);
        QVERIFY2(stats.requestFilters > 1000, qPrintable(path));
        QVERIFY2(stats.skipped < stats.requestFilters / 10, qPrintable(path));
        total += stats.requestFilters;
    }
    QCOMPARE(engine.filterCount(), total);
    QVERIFY(engine.elementHiding().specificCount() > 1000);
    QVERIFY(engine.elementHiding().genericCount() > 1000);

    const MatchResult ad = engine.match(QStringLiteral("https://news.example.org/"),
                                        QStringLiteral("https://ad.doubleclick.net/ddm/adj/x;sz=300x250"),
                                        RequestType::Script);
    QVERIFY2(ad.blocked, qPrintable(ad.filterText()));
    QVERIFY(engine.match(QStringLiteral("https://news.example.org/"),
                         QStringLiteral("https://www.google-analytics.com/analytics.js"), RequestType::Script)
                .blocked);
    // EasyList's exception for one site's own ad requests, and the same
    // request elsewhere.
    const QString gampad = QStringLiteral("https://securepubads.g.doubleclick.net/gampad/ads?iu=x");
    const MatchResult excepted =
        engine.match(QStringLiteral("https://www.bloomberg.com/"), gampad, RequestType::XmlHttpRequest);
    QVERIFY2(!excepted.blocked && excepted.filterText().startsWith(QLatin1String("@@")),
             qPrintable(excepted.filterText()));
    QVERIFY(engine.match(QStringLiteral("https://news.example.org/"), gampad, RequestType::XmlHttpRequest).blocked);
    const MatchResult plain = engine.match(QStringLiteral("https://news.example.org/"),
                                           QStringLiteral("https://news.example.org/style/site.css"),
                                           RequestType::Stylesheet);
    QVERIFY2(!plain.blocked, qPrintable(plain.filterText()));
    QVERIFY(!engine.match(QStringLiteral("https://news.example.org/"), QStringLiteral("https://news.example.org/"),
                          RequestType::Document)
                 .blocked);
}

QTEST_GUILESS_MAIN(TestMatcher)
#include "tst_matcher.moc"

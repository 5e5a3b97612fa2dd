// A page of 200 requests (images, scripts, style sheets, some of them
// adverts that the lists block) loaded in the browser's web view from a
// server on 127.0.0.1, with the blocker's lists and without them, in turns:
// the median time from Navigate to the page's load event. With the lists,
// the generic hiding rules are measured too, as a style sheet on the page.
// A page of 80 kB of text is loaded with its words judged and without.
#include "filters/blocklists.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "web/blocker.h"
#include "web/enginewebview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <cstdio>

namespace {

QByteArray manyRequests()
{
    QByteArray body;
    for (int i = 0; i < 200; ++i) {
        switch (i % 4) {
        case 0:
            body += "<img src='/img/" + QByteArray::number(i) + ".png'>";
            break;
        case 1:
            body += "<script src='/js/" + QByteArray::number(i) + ".js'></script>";
            break;
        case 2:
            body += "<link rel='stylesheet' href='/css/" + QByteArray::number(i) + ".css'>";
            break;
        default: // paths that EasyList names
            body += "<img src='/ads/banner" + QByteArray::number(i) + ".gif'>";
        }
    }
    // Text and boxes for the style sheets to match, as an ordinary article.
    for (int i = 0; i < 300; ++i)
        body += "<div class='post p" + QByteArray::number(i) + "'><p id='t" + QByteArray::number(i)
                + "'>In the beginning was the Word, and the Word was with God.</p></div>";
    return body;
}

// Waits in an event loop, never in a test's polling wait: that sleeps
// between its turns, and the server and the blocker run on this thread.
void waitForLoad(QWebEnginePage *page)
{
    QEventLoop loop;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

double loadOnce(EngineWebView &web, const QUrl &url)
{
    QWebEnginePage *page = web.engineView()->page();
    web.Navigate(QStringLiteral("about:blank"));
    waitForLoad(page);
    QElapsedTimer timer;
    timer.start();
    web.Navigate(url.toString());
    waitForLoad(page);
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpTestApplication();
    PageServer server;
    server.start();
    server.setPage("/many", PageServer::page("Many", manyRequests()));
    for (int i = 0; i < 200; ++i) {
        server.setPage("/img/" + QString::number(i) + ".png", QByteArray(2000, 'x'));
        server.setPage("/js/" + QString::number(i) + ".js", "var x" + QByteArray::number(i) + " = 1;");
        server.setPage("/css/" + QString::number(i) + ".css", "p.c" + QByteArray::number(i) + " { color: red; }");
        server.setPage("/ads/banner" + QString::number(i) + ".gif", QByteArray(2000, 'x'));
    }

    const QString lists = BlockLists::standardFolder();
    // A page of text as long as a long article, with pictures, for the
    // words judged.
    QByteArray article;
    for (int i = 0; i < 1000; ++i)
        article += "<p>The morning service began with a hymn, and the children read a psalm aloud.</p>";
    for (int i = 0; i < 50; ++i)
        article += "<img src='/img/" + QByteArray::number(i) + ".png'>";
    server.setPage("/article", PageServer::page("Article", article));
    struct Setup {
        const char *name;
        QString folder;
        std::vector<double> times;
        bool generic = false;
        QString page = QStringLiteral("/many");
        QString phrases = QStringLiteral("/nonexistent");
    } setups[] = {{"of 200 requests without filtering", QStringLiteral("/nonexistent"), {}, false},
                  {"of 200 requests with the lists", lists, {}, false},
                  {"of 200 requests with the lists and generic hiding", lists, {}, true},
                  {"of 80 kB of text, words not judged", lists, {}, false, QStringLiteral("/article")},
                  {"of 80 kB of text, words judged", lists, {}, false, QStringLiteral("/article"),
                   QStringLiteral(ORVEXA_PHRASE_FILE)}};
    // The generic hiding rules as one style sheet, set on every page and
    // frame as the browser sets a site's own rules.
    const auto read = BlockLists::load(lists, QString());
    const QStringList generic = read->ads().elementHiding().genericSelectors("127.0.0.1");
    const QString css = ElementHiding::toCss(generic);
    QWebEngineScript genericScript;
    genericScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    genericScript.setWorldId(QWebEngineScript::ApplicationWorld);
    genericScript.setRunsOnSubFrames(true);
    genericScript.setSourceCode(
        QStringLiteral("(function () { const sheet = new CSSStyleSheet(); sheet.replaceSync(%1[0]); "
                       "document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet]; })();")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact))));
    std::printf("generic hiding: %lld selectors, %.0f kB of style sheet\n", qlonglong(generic.size()),
                css.toUtf8().size() / 1024.0);
    constexpr int Runs = 21;
    // Both views at once, their loads in turns: a busy machine weighs on
    // both alike.
    std::vector<std::unique_ptr<EngineWebView>> views;
    for (Setup &s : setups) {
        qputenv("ORVEXA_FILTER_LISTS", s.folder.toUtf8());
        qputenv("ORVEXA_PHRASE_LISTS", s.phrases.toUtf8());
        auto web = std::make_unique<EngineWebView>();
        web->resize(1024, 768);
        web->show();
        QTest::qWaitForWindowExposed(web.get());
        web->startEngine();
        if (!web->blocker()->isReady())
            QSignalSpy(web->blocker(), &Blocker::ready).wait(120000);
        if (s.generic)
            web->engineView()->page()->scripts().insert(genericScript);
        loadOnce(*web, server.url(s.page)); // warm-up: the engine's caches
        views.push_back(std::move(web));
    }
    for (int i = 0; i < Runs; ++i)
        for (std::size_t k = 0; k < views.size(); ++k)
            setups[k].times.push_back(loadOnce(*views[k], server.url(setups[k].page)));
    for (const Setup &s : setups)
        std::printf("page %s: median %.1f ms over %d loads\n", s.name, median(s.times), Runs);
    std::printf("with the lists / without: %.2f (goal: at most 1.00)\n",
                median(setups[1].times) / median(setups[0].times));
    std::printf("with generic hiding / with the lists: %.2f (taken only at most 1.05)\n",
                median(setups[2].times) / median(setups[1].times));
    std::printf("words judged / not judged: %.2f (goal: at most 1.05)\n",
                median(setups[4].times) / median(setups[3].times));
    return 0;
}

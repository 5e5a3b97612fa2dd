#include "web/wordwatch.h"

#include "web/blocker.h"
#include "web/webpage.h"
#include "web/wordjudge.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// What a page's scripts say of themselves in its console cannot pass for
// the watcher's word: the page never sees this key.
QString growthKey()
{
    static const QString key = QStringLiteral("orvexa-words-grown-%1").arg(QRandomGenerator::system()->generate64(), 0, 16);
    return key;
}

// In the page, apart from its own scripts: counts the text added after it
// is ready and says so once there is much of it.
QString growthScript()
{
    return QStringLiteral(R"((() => {
  let grown = 0;
  new MutationObserver(records => {
    for (const r of records) {
      if (r.type === 'characterData') grown += (r.target.data || '').length;
      for (const n of r.addedNodes) grown += (n.textContent || '').length;
    }
    if (grown >= %1) { grown = 0; console.info('%2'); }
  }).observe(document.documentElement, {childList: true, subtree: true, characterData: true});
})();)")
        .arg(WordWatch::GrowthToJudge)
        .arg(growthKey());
}

// The page's visible text with its title, and its language.
const QString ReadScript = QStringLiteral(
    "({lang: document.documentElement.lang || '', "
    "text: document.title + '\\n' + (document.body ? document.body.innerText : '')})");

} // namespace

WordWatch::WordWatch(WebPage *page, const Blocker *blocker, const WordJudge *judge, QObject *parent)
    : QObject(parent), m_page(page), m_blocker(blocker), m_judge(judge)
{

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        ++m_load;
        m_readAgain = false;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            read();
    });
    // Pages are watched from when the lists are read; one that loaded
    // before is judged then.
    if (m_judge && m_judge->isReady())
        watchGrowth();
    else if (m_judge)
        connect(m_judge, &WordJudge::ready, this, [this] {
            watchGrowth();
            if (!m_page->isLoading())
                read();
        });
    m_page->takesConsoleLine = [this](const QString &message) {
        if (message != growthKey())
            return false;
        const qint64 wait = SecondsBetween * 1000 - (m_lastRead.isValid() ? m_lastRead.elapsed() : SecondsBetween * 1000);
        if (wait <= 0) {
            read();
        } else if (!m_readAgain) {
            m_readAgain = true;
            QTimer::singleShot(wait, this, [this, load = m_load] {
                if (load == m_load && m_readAgain)
                    read();
            });
        }
        return true;
    };
}

void WordWatch::watchGrowth()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("orvexa-word-watch"));
    script.setSourceCode(growthScript());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    m_page->scripts().insert(script);
}

bool WordWatch::judges(const QUrl &url) const
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    // A site a parent approved by name is not judged; the website
    // directory's are, as any other.
    return m_blocker && FamilyLevels::wordLimit(m_blocker->level()) && !m_blocker->letsThrough(url);
}

void WordWatch::read()
{
    m_readAgain = false;
    const QUrl url = m_page->url();
    if (!m_judge || !m_judge->isReady() || !judges(url))
        return;
    m_lastRead.start();
    m_page->runJavaScript(ReadScript, QWebEngineScript::ApplicationWorld,
                          [this, url, load = m_load](const QVariant &result) {
        // Invalid while the page is being deleted.
        if (!result.isValid() || load != m_load)
            return;
        const QVariantMap page = result.toMap();
        m_judge->judge(page.value(QStringLiteral("text")).toString(), page.value(QStringLiteral("lang")).toString(), this,
                       [this, url, load](const PhraseLists::Verdict &verdict) {
                           const std::optional<int> limit = m_blocker ? FamilyLevels::wordLimit(m_blocker->level())
                                                                      : std::nullopt;
                           if (load == m_load && limit && verdict.score > *limit && judges(url))
                               emit overLimit(url, verdict.score);
                       });
    });
}

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

class Blocker;
class WebPage;
class WordJudge;

// Judges the words of one tab's pages while the family's level judges
// them: the visible text and title once a page has loaded, and again when
// its scripts add much text later, at most every two seconds. A page over
// the level's limit is reported, to be closed.
class WordWatch : public QObject
{
    Q_OBJECT
public:
    WordWatch(WebPage *page, const Blocker *blocker, const WordJudge *judge, QObject *parent = nullptr);

    // Text a page's scripts add before it is judged again.
    static constexpr int GrowthToJudge = 2000;
    static constexpr int SecondsBetween = 2;

signals:
    void overLimit(const QUrl &url, int score);

private:
    // Has the page say when its scripts added much text.
    void watchGrowth();
    void read();
    bool judges(const QUrl &url) const;

    WebPage *m_page;
    const Blocker *m_blocker;
    const WordJudge *m_judge;
    // Each load counts up, so that a verdict on a page that is gone is
    // dropped.
    quint64 m_load = 0;
    QElapsedTimer m_lastRead;
    bool m_readAgain = false;
};

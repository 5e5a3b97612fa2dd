#pragma once

#include <QObject>
#include <QUrl>

class Places;
class WebPage;

// Keeps each page a tab shows in history: once it has loaded (not an
// error page, nor one the blocker refused), with its title as it comes.
// A page the family level closes for its words is taken out again.
// Reloads are no new visits; one the user asked for from the browser (an
// address, a bookmark, the directory, Home) counts as typed.
class VisitRecorder : public QObject
{
    Q_OBJECT
public:
    VisitRecorder(WebPage *page, Places *places);

    // The page at url was closed for its words.
    void forget(const QUrl &url);

private:
    WebPage *m_page;
    Places *m_places;
    QUrl m_kept;
};

#include "web/placescommands.h"

#include "web/browsingdata.h"
#include "web/cleardialog.h"
#include "web/downloads.h"
#include "web/downloadslist.h"
#include "web/familygate.h"
#include "web/pagetab.h"
#include "web/tabset.h"
#include "web/webpage.h"

#include "base/datafolder.h"
#include "controls/dialogs.h"
#include "places/places.h"

#include <QTimer>

PlacesCommands::PlacesCommands(Places *places, View view)
    : QObject(view.widget), m_places(places), m_view(std::move(view))
{
    connect(places, &Places::bookmarksChanged, this, &PlacesCommands::pageShown);
    connect(places, &Places::opened, this, &PlacesCommands::pageShown);
    connect(places, &Places::cannotKeep, this, [this](const QString &why) { sayOnceLoaded(why); });
}

void PlacesCommands::engineStarted(QWebEngineProfile *profile, Downloads *downloads)
{
    m_profile = profile;
    m_downloads = downloads;
}

void PlacesCommands::sayOnceLoaded(const QString &text, int tries)
{
    // A load that starts takes the notice away: it waits for the first page
    // to be there (for a while), and for no load to be under way.
    constexpr int MaxTries = 30;
    PageTab *tab = m_view.tabs->current();
    const bool firstPageDue = tab && PageTab::isBlank(tab->page()->url()) && tries < MaxTries;
    if (!m_view.canLoad() || !tab || tab->page()->isLoading() || firstPageDue) {
        QTimer::singleShot(1000, this, [this, text, tries] { sayOnceLoaded(text, tries + 1); });
        return;
    }
    m_view.say(text);
}

void PlacesCommands::pageShown()
{
    PageTab *tab = m_view.tabs->current();
    // Shown again once the file is open.
    emit bookmarkShown(tab && m_places->isOpen() && m_places->isBookmarked(tab->page()->url()));
}

void PlacesCommands::toggleBookmark()
{
    PageTab *tab = m_view.tabs->current();
    if (!tab)
        return;
    const QUrl url = tab->page()->url();
    if (PageTab::isBlank(url) || url.scheme() == QLatin1String("qrc"))
        return;
    if (!m_places->isBookmarked(url)) {
        m_places->addBookmark(url, tab->page()->title());
        return;
    }
    if (Dialogs::question(m_view.widget->window(), QStringLiteral("This page is bookmarked. Remove its bookmark?"),
                          QStringLiteral("Remove"), QStringLiteral("Keep"), QMessageBox::Question))
        m_places->removeBookmarks(url);
}

void PlacesCommands::showDownloads()
{
    if (!m_downloadsList)
        m_downloadsList = new DownloadsList(
            m_places,
            [this](qint64 record) {
                if (m_downloads)
                    m_downloads->cancel(record);
            },
            m_view.widget);
    m_downloadsList->open();
}

void PlacesCommands::clear()
{
    if (!m_profile)
        return;
    QWidget *window = m_view.widget->window();
    ClearDialog dialog(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ClearDialog::Choice choice = dialog.choice();
    const DataFolder data(m_view.dataFolder);
    // A child should not hide where they went.
    if (choice.history && !FamilyGate(m_view.policyPath()).allowsClearingHistory(window, data))
        return;
    m_view.say(BrowsingData::clear(choice, m_profile, m_places, data));
}

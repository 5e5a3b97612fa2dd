#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Downloads;
class DownloadsList;
class Places;
class QWebEngineProfile;
class QWidget;
class TabSet;

// What the web view does with what the browser keeps of where the user
// went (Places): Ctrl+D's bookmark of the page shown and the address box's
// sign for it, the list of downloads over the view, clearing what was kept
// (with the parent's password where the family level asks for it), and a
// trouble keeping any of it, said once over the page.
class PlacesCommands : public QObject
{
    Q_OBJECT
public:
    // What of the view the commands use.
    struct View
    {
        QWidget *widget = nullptr;
        TabSet *tabs = nullptr;
        // Pages may load (the engine runs and its lists are read).
        std::function<bool()> canLoad;
        // Says a line over the page shown.
        std::function<void(const QString &)> say;
        QString dataFolder;
        // Where the administrator's policy is read from.
        std::function<QString()> policyPath;
    };

    PlacesCommands(Places *places, View view);

    // Once the engine runs: its profile and the downloads it hands over.
    void engineStarted(QWebEngineProfile *profile, Downloads *downloads);
    // The page shown changed (another tab, another address).
    void pageShown();

    void toggleBookmark();
    void showDownloads();
    void clear();

    DownloadsList *downloadsList() const { return m_downloadsList; }

signals:
    void bookmarkShown(bool bookmarked);

private:
    void sayOnceLoaded(const QString &text, int tries = 0);

    Places *m_places;
    View m_view;
    QWebEngineProfile *m_profile = nullptr;
    QPointer<Downloads> m_downloads;
    DownloadsList *m_downloadsList = nullptr;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

// Saves what the engine does not show: asks where (the standard save
// dialog, opened in the user's download folder on the server's suggested
// name reduced to a plain file name), then shows a
// non-modal progress indication naming the file, which can cancel it. A
// cancelled or failed download leaves no partial file under the final name
// and says why.
class Downloads : public QObject
{
    Q_OBJECT
public:
    Downloads(QWebEngineProfile *profile, QWidget *window);

    // A server's suggested name as a plain file name for the download
    // folder: its last part only (no folders, no way up or out), without
    // control and invisible formatting characters, without the leading dots
    // that would hide it, at most MaxNameBytes in UTF-8 (the extension
    // kept), and "download" when nothing is left.
    static QString plainFileName(const QString &suggested);
    static constexpr qsizetype MaxNameBytes = 200;

private:
    // One download the user asked for. The engine resumes a broken transfer
    // by itself and hands it over again under the same id.
    struct Active
    {
        QString path;
        QString name;
        bool existed = false;
        bool cancelledByUser = false;
        int attempt = 0;
        QPointer<QProgressDialog> progress;
    };

    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void follow(QWebEngineDownloadRequest *download);
    void end(quint32 id, const QString &why);

    QWidget *m_window;
    QHash<quint32, Active> m_active;
};

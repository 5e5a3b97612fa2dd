#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

// Saves what the engine does not show: asks where (the standard save
// dialog, the suggested name in the user's download folder), then shows a
// non-modal progress indication naming the file, which can cancel it. A
// cancelled or failed download leaves no partial file under the final name
// and says why.
class Downloads : public QObject
{
    Q_OBJECT
public:
    Downloads(QWebEngineProfile *profile, QWidget *window);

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

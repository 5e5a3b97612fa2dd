#pragma once

#include <QObject>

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
    void onDownloadRequested(QWebEngineDownloadRequest *download);

    QWidget *m_window;
};

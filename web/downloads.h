#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Places;
class QProgressDialog;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

// Saves what the engine does not show: asks where (the standard save
// dialog, opened in the user's download folder on the server's suggested
// name reduced to a plain file name), then shows a
// non-modal progress indication naming the file, which can cancel it. A
// cancelled or failed download leaves no partial file under the final name
// and says why.
//
// A page cannot bury the user in questions: one is asked at a time, and a
// download a page asks for meanwhile is not started; each question takes
// something the user did in the page (a click, a key, going to it), so
// that downloads a page starts by itself, one after another or a hundred at
// once, are not started; once the user cancels a download of a page, that
// page's downloads are not started either until the user leaves it. Each
// such refusal is said once, in a line of the view, without a box to
// answer.
class Downloads : public QObject
{
    Q_OBJECT
public:
    // Says a refusal without a box.
    using Notify = std::function<void(const QString &text)>;
    // The downloads of the profile, all of them asked for by `page` (the
    // one page of the view; the engine's own link from a download back to
    // its page may dangle once the page has moved on). `ledger`: where the
    // partial files of the downloads under way are listed, so that the ones
    // a crash left behind go at the next start.
    Downloads(QWebEngineProfile *profile, QWebEnginePage *page, QWidget *window, const QString &ledger = QString(),
              Notify notify = {});

    // Where the list of downloads is kept (Ctrl+J shows it); none when null.
    void setPlaces(Places *places) { m_places = places; }
    // The user cancels, from the list, the download kept there as `record`.
    void cancel(qint64 record);

    // The page shown now (another tab came in front).
    void setPage(QWebEnginePage *page);

    // The user clicked or typed in the page: a download it starts now is
    // asked about.
    void userActs();
    // The user leaves the page (an address, Back, Forward, Refresh): its
    // downloads are asked about again.
    void userLeaves();

    // The user's download folder, made if it is missing; the home folder
    // where there is none.
    static QString downloadFolder();
    // The file the engine writes a download to until it is complete.
    static QString partialFile(const QString &path);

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
        // Its row in the kept list of downloads (0: none), and when that
        // row last took its progress.
        qint64 record = 0;
        qint64 recordedAtMs = 0;
        qint64 received = 0;
        qint64 total = -1;
    };

    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void follow(QWebEngineDownloadRequest *download);
    void end(quint32 id, const QString &why);
    // The kept list's row of the download follows it.
    void record(quint32 id, QWebEngineDownloadRequest *download, bool now = false);
    // Why the page's downloads are refused now, in words; empty if they are not.
    QString refusal() const;
    void refuse(QWebEngineDownloadRequest *download, const QString &why);
    void writeLedger() const;
    void removeLeftovers();

    QPointer<QWebEnginePage> m_page;
    QWidget *m_window;
    QString m_ledger;
    Notify m_notify;
    QHash<quint32, Active> m_active;
    Places *m_places = nullptr;
    bool m_asking = false;
    // The user cancelled a download while the page showed this origin.
    std::optional<QString> m_refusedOrigin;
    // The user did something in the page since its last question.
    bool m_userActed = false;
    // What was said last, so that each refusal is said once.
    QString m_told;
};

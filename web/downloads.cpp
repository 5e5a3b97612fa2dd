#include "web/downloads.h"

#include "places/places.h"

#include "controls/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <algorithm>
#include <vector>

namespace {
// How long an interrupted transfer may wait for the engine to resume it
// before it counts as failed.
constexpr int ResumeGraceMs = 3000;
// How long the engine may take to let go of a broken-off download's file.
constexpr int PartialFileCloseMs = 1000;


// Chromium's reasons for breaking off a download that Qt's table of
// reasons does not know (it would call them by other names).
constexpr int ServerContentLengthMismatch = 38; // the server sent less than it promised
constexpr int ServerCrossOriginRedirect = 39;   // the server sent the download to another site

// Why a download failed, in words.
QString interruptText(const QWebEngineDownloadRequest *download)
{
    switch (int(download->interruptReason())) {
    case ServerContentLengthMismatch:
        return QStringLiteral("the connection broke off before the file was complete.");
    case ServerCrossOriginRedirect:
        return QStringLiteral("the server sent the download to another site.");
    default:
        return download->interruptReasonString();
    }
}

QString cancelledText(const QString &name)
{
    return QStringLiteral("The download of %1 was cancelled.").arg(name);
}
}

namespace {
QString siteOf(const QWebEnginePage *page)
{
    const QUrl url = page ? page->url() : QUrl();
    return url.host().isEmpty() ? url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment) : url.host();
}

QString originOf(const QWebEnginePage *page)
{
    return page ? page->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()
                : QString();
}
}

QString Downloads::plainFileName(const QString &suggested)
{
    // The last part after either kind of slash: "../../x", "/etc/x" and
    // "..\\x" all name x.
    const qsizetype cut = std::max(suggested.lastIndexOf(QLatin1Char('/')), suggested.lastIndexOf(QLatin1Char('\\')));
    std::vector<char32_t> kept;
    for (const char32_t c : suggested.sliced(cut + 1).toUcs4()) {
        // Control characters, and format characters such as a right-to-left
        // override that would show "exe.txt" for "txt.exe", are dropped.
        const auto category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
            || category == QChar::Other_NotAssigned || c == 0xFFFD)
            continue;
        kept.push_back(c);
    }
    // No leading dots (a hidden file, or "." and ".."), no blanks around it,
    // no trailing dots.
    auto trimmable = [](char32_t c) { return c == U'.' || QChar::isSpace(c); };
    qsizetype first = 0;
    qsizetype last = qsizetype(kept.size());
    while (first < last && trimmable(kept[first]))
        ++first;
    while (last > first && trimmable(kept[last - 1]))
        --last;
    if (first == last)
        return QStringLiteral("download");

    // At most MaxNameBytes in UTF-8: the stem is shortened, an extension of
    // up to MaxExtension characters kept (".tar.gz" is two; "tar.gz" counts
    // from its last dot).
    constexpr qsizetype MaxExtension = 16;
    auto utf8Bytes = [](char32_t c) -> qsizetype { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
    qsizetype stemEnd = last;
    for (qsizetype i = last - 1; i > first && i >= last - MaxExtension; --i) {
        if (kept[i] == U'.') {
            stemEnd = i;
            break;
        }
    }
    qsizetype room = MaxNameBytes;
    for (qsizetype i = stemEnd; i < last; ++i)
        room -= utf8Bytes(kept[i]);
    qsizetype keptEnd = first;
    for (qsizetype bytes = 0; keptEnd < stemEnd && bytes + utf8Bytes(kept[keptEnd]) <= room; ++keptEnd)
        bytes += utf8Bytes(kept[keptEnd]);
    return QString::fromUcs4(kept.data() + first, keptEnd - first)
        + QString::fromUcs4(kept.data() + stemEnd, last - stemEnd);
}

Downloads::Downloads(QWebEngineProfile *profile, QWebEnginePage *page, QWidget *window, const QString &ledger,
                     Notify notify)
    : QObject(profile), m_page(page), m_window(window), m_ledger(ledger), m_notify(std::move(notify))
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &Downloads::onDownloadRequested);
    m_page = nullptr;
    setPage(page);
    removeLeftovers();
}

void Downloads::setPage(QWebEnginePage *page)
{
    if (m_page)
        disconnect(m_page, &QWebEnginePage::urlChanged, this, nullptr);
    m_page = page;
    // Gone to another site: another page, whatever the old one does.
    const auto changed = [this] {
        if (m_refusedOrigin && *m_refusedOrigin != originOf(m_page)) {
            m_refusedOrigin.reset();
            m_told.clear();
        }
    };
    changed();
    connect(page, &QWebEnginePage::urlChanged, this, changed);
}

QString Downloads::downloadFolder()
{
    // Never the program's current folder, which a save dialog would open in
    // for a folder that does not exist.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

QString Downloads::partialFile(const QString &path)
{
    return path + QStringLiteral(".download");
}


QString Downloads::refusal() const
{
    if (m_asking)
        return QStringLiteral("A download from %1 was not started: it came while another download was waiting "
                              "for your answer.")
            .arg(siteOf(m_page));
    if (m_refusedOrigin && *m_refusedOrigin == originOf(m_page))
        return QStringLiteral("Downloads from %1 are not started, since you cancelled one there. They start "
                              "again once you go to another page, or to this one again.")
            .arg(siteOf(m_page));
    if (!m_userActed)
        return QStringLiteral("A download from %1 was not started: the page started it by itself. To download a "
                              "file, click its link.")
            .arg(siteOf(m_page));
    return QString();
}

void Downloads::refuse(QWebEngineDownloadRequest *download, const QString &why)
{
    download->cancel();
    // Once for a run of refusals, however many downloads the page starts.
    if (why == std::exchange(m_told, why))
        return;
    if (m_notify)
        m_notify(why);
}

void Downloads::userActs()
{
    m_userActed = true;
}

void Downloads::userLeaves()
{
    m_refusedOrigin.reset();
    m_userActed = true;
    m_told.clear();
}

void Downloads::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    const quint32 id = download->id();
    if (!m_active.contains(id)) {
        if (const QString why = refusal(); !why.isEmpty() && !download->isSavePageDownload()) {
            refuse(download, why);
            return;
        }
        // One question for each thing the user did in the page.
        m_userActed = false;
        // The server names the file; only the user may choose another folder.
        const QString suggested = downloadFolder() + QLatin1Char('/') + plainFileName(download->suggestedFileName());
        m_asking = true;
        const QString path = Dialogs::saveFile(m_window, QStringLiteral("Save the download"), suggested);
        m_asking = false;
        m_told.clear();
        if (path.isEmpty()) {
            download->cancel();
            m_refusedOrigin = originOf(m_page);
            return;
        }
        const QFileInfo target(path);
        Active active;
        active.path = target.absoluteFilePath();
        active.name = target.fileName();
        active.existed = target.exists();
        if (m_places)
            active.record = m_places->addDownload(download->url(), active.path, download->totalBytes());

        auto *progress = new QProgressDialog(m_window);
        progress->setObjectName(QStringLiteral("download"));
        progress->setWindowTitle(Dialogs::AppTitle);
        progress->setWindowModality(Qt::NonModal);
        progress->setAttribute(Qt::WA_DeleteOnClose);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        progress->setLabelText(QStringLiteral("Downloading %1").arg(active.name));
        progress->setRange(0, 0);
        active.progress = progress;
        m_active.insert(id, active);
        writeLedger();
        progress->show();
    }
    const Active &active = m_active[id];
    const QFileInfo target(active.path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    follow(download);
    download->accept();
}

void Downloads::writeLedger() const
{
    if (m_ledger.isEmpty())
        return;
    QSaveFile file(m_ledger);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const Active &active : m_active)
        file.write(partialFile(active.path).toUtf8() + '\n');
    file.commit();
}

void Downloads::removeLeftovers()
{
    // The partial files of downloads a crash or a power cut broke off. Only
    // such files, each listed as this program's, are removed.
    QFile file(m_ledger);
    if (m_ledger.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    constexpr qint64 MaxLedgerBytes = 1024 * 1024;
    const QList<QByteArray> lines = file.read(MaxLedgerBytes).split('\n');
    file.close();
    for (const QByteArray &line : lines) {
        const QString path = QString::fromUtf8(line);
        const QFileInfo partial(path);
        if (path.endsWith(QStringLiteral(".download")) && partial.isAbsolute() && partial.isFile()
            && !partial.isSymLink())
            QFile::remove(path);
    }
    QFile::remove(m_ledger);
}

void Downloads::follow(QWebEngineDownloadRequest *download)
{
    const quint32 id = download->id();
    Active &active = m_active[id];
    const int attempt = ++active.attempt;
    QProgressDialog *progress = active.progress;
    if (!progress)
        return;
    progress->disconnect(this);
    QPointer<QWebEngineDownloadRequest> request(download);
    connect(progress, &QProgressDialog::canceled, this, [this, id, request] {
        const auto it = m_active.find(id);
        if (it == m_active.end())
            return;
        it->cancelledByUser = true;
        m_refusedOrigin = originOf(m_page);
        if (request && request->state() == QWebEngineDownloadRequest::DownloadInProgress)
            request->cancel();
        else
            end(id, cancelledText(it->name));
    });
    auto update = [progress, download] {
        const qint64 total = download->totalBytes();
        if (total > 0) {
            // Kilobytes keep large files inside the progress bar's int range.
            progress->setRange(0, int(total / 1024));
            progress->setValue(int(download->receivedBytes() / 1024));
        }
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, progress, update);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, progress, update);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, id, download] { record(id, download); });
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this, id, attempt, download](auto state) {
        if (!m_active.contains(id) || m_active[id].attempt != attempt)
            return; // an earlier attempt, since resumed
        const Active &active = m_active[id];
        switch (state) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            record(id, download, true);
            end(id, QString());
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            end(id, cancelledText(active.name));
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted: {
            if (active.cancelledByUser) {
                end(id, cancelledText(active.name));
                break;
            }
            // The engine may resume it under the same id; if it does not,
            // the download has failed. Its reason is taken now: once the
            // engine gives up resuming, it names the user as the one who
            // cancelled, and the user did not.
            const QString reason = interruptText(download);
            QTimer::singleShot(ResumeGraceMs, this, [this, id, attempt, reason] {
                if (m_active.contains(id) && m_active[id].attempt == attempt)
                    end(id, QStringLiteral("The download of %1 failed: %2").arg(m_active[id].name, reason));
            });
            break;
        }
        default:
            break;
        }
    });
}

void Downloads::record(quint32 id, QWebEngineDownloadRequest *download, bool now)
{
    // A late report of a download that has ended makes no entry again.
    const auto found = m_active.find(id);
    if (found == m_active.end())
        return;
    Active &active = *found;
    active.received = download->receivedBytes();
    active.total = download->totalBytes();
    if (!m_places || !active.record)
        return;
    // Progress goes to the file about once a second, not on every packet.
    constexpr qint64 ProgressEveryMs = 1000;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (!now && nowMs - active.recordedAtMs < ProgressEveryMs)
        return;
    active.recordedAtMs = nowMs;
    const bool done = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    m_places->updateDownload(active.record, active.received, active.total,
                             done ? Places::DownloadState::Finished : Places::DownloadState::Running);
}

void Downloads::cancel(qint64 record)
{
    for (auto it = m_active.begin(); it != m_active.end(); ++it)
        if (it->record == record && it->progress) {
            // As the progress dialog's own Cancel does.
            emit it->progress->canceled();
            return;
        }
}

void Downloads::end(quint32 id, const QString &why)
{
    const Active active = m_active.take(id);
    writeLedger();
    if (m_places && active.record && !why.isEmpty()) {
        m_places->updateDownload(active.record, active.received, active.total,
                                 active.cancelledByUser ? Places::DownloadState::Cancelled
                                                        : Places::DownloadState::Failed);
    }
    if (active.progress) {
        // Closing a progress dialog reports it as cancelled: not wanted here.
        active.progress->disconnect(this);
        active.progress->close();
    }
    if (why.isEmpty())
        return;
    // Nothing half-written stays under the name the user chose, nor in the
    // engine's partial file beside it, which the engine may still be
    // closing: that goes once more a moment later.
    const auto removeHalfWritten = [active] {
        if (!active.existed)
            QFile::remove(active.path);
        QFile::remove(partialFile(active.path));
    };
    removeHalfWritten();
    QTimer::singleShot(PartialFileCloseMs, this, removeHalfWritten);
    Dialogs::message(m_window, why, QMessageBox::Warning);
}

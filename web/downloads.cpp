#include "web/downloads.h"

#include "controls/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

Downloads::Downloads(QWebEngineProfile *profile, QWidget *window) : QObject(profile), m_window(window)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &Downloads::onDownloadRequested);
}

void Downloads::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString suggested = QDir(folder).filePath(download->suggestedFileName());
    const QString path = Dialogs::saveFile(m_window, QStringLiteral("Save the download"), suggested);
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    const bool existed = target.exists();
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());

    auto *progress = new QProgressDialog(m_window);
    progress->setObjectName(QStringLiteral("download"));
    progress->setWindowTitle(Dialogs::AppTitle);
    progress->setWindowModality(Qt::NonModal);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setLabelText(QStringLiteral("Downloading %1").arg(target.fileName()));
    progress->setRange(0, 0);
    QPointer<QWebEngineDownloadRequest> request(download);
    connect(progress, &QProgressDialog::canceled, download, [request] {
        if (request && !request->isFinished())
            request->cancel();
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
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download, progress, path = target.absoluteFilePath(), existed, name = target.fileName()] {
                if (!download->isFinished())
                    return;
                progress->close();
                const auto state = download->state();
                if (state == QWebEngineDownloadRequest::DownloadCompleted)
                    return;
                // Nothing half-written stays under the name the user chose.
                if (!existed)
                    QFile::remove(path);
                const QString why = state == QWebEngineDownloadRequest::DownloadCancelled
                    ? QStringLiteral("The download of %1 was cancelled.").arg(name)
                    : QStringLiteral("The download of %1 failed: %2").arg(name, download->interruptReasonString());
                Dialogs::message(m_window, why, QMessageBox::Warning);
            });
    download->accept();
    progress->show();
}

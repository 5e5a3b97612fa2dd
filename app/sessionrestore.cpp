#include "app/sessionrestore.h"

#include "base/logging.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/webview.h"
#include "session/sessionfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

SessionRestore::SessionRestore(const Controls &controls, const QString &path, bool replaceStart)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_web(controls.require<WebView>("Wweb")), m_path(path), m_replaceStart(replaceStart),
      m_lock(std::make_unique<QLockFile>(m_path + QStringLiteral(".lock")))
{
    // Left by a copy that was killed: free once that process is gone.
    m_lock->setStaleLockTime(0);
}

SessionRestore::~SessionRestore() = default;

QString SessionRestore::question(int pages)
{
    return pages == 1 ? QStringLiteral("Orvexa closed unexpectedly. Open again the page that was open?")
                      : QStringLiteral("Orvexa closed unexpectedly. Open again the %1 pages that were open?").arg(pages);
}

void SessionRestore::offer()
{
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            qCWarning(lcSession, "the open pages are not kept: %s.lock cannot be made", qPrintable(m_path));
        return;
    }
    // Also a dangling link or a folder in its place: said, and left to be
    // replaced.
    if (QFileInfo(m_path).isSymLink() || QFileInfo::exists(m_path)) {
        QString why;
        const std::optional<SavedSession> session = SessionFile::read(m_path, &why);
        if (!session) {
            qCWarning(lcSession, "the pages of the last run are not offered again: %s: %s", qPrintable(m_path),
                      qPrintable(why));
        } else if (!session->tabs.isEmpty()) {
            const int pages = int(session->tabs.size());
            if (Dialogs::question(m_window, question(pages), QStringLiteral("Yes"), QStringLiteral("No"),
                                  QMessageBox::Question))
                m_web->restoreSession(SessionFile::encode(*session), m_replaceStart);
            else
                QFile::remove(m_path);
        }
    }
    m_web->keepSession(m_path);
}

void SessionRestore::end()
{
    if (!m_lock->isLocked())
        return;
    m_web->endSession();
    m_lock->unlock();
}

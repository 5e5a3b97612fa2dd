#include "web/sessionkeeper.h"

#include "base/logging.h"

#include <QFile>

namespace {
// At most one write in this time, however busy the pages are.
constexpr int WriteDelayMs = 3000;
}

SessionKeeper::SessionKeeper(const QString &path, std::function<SavedSession()> collect, QObject *parent)
    : QObject(parent), m_path(path), m_collect(std::move(collect))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(WriteDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &SessionKeeper::write);
}

void SessionKeeper::changed()
{
    if (!m_ended && !m_timer.isActive())
        m_timer.start();
}

void SessionKeeper::flush()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        write();
    }
}

void SessionKeeper::end()
{
    m_ended = true;
    m_timer.stop();
    QFile::remove(m_path);
}

void SessionKeeper::write()
{
    if (m_ended)
        return;
    const SavedSession session = m_collect();
    // Nothing to open again: no file, as after a clean end.
    if (session.tabs.isEmpty()) {
        if (!std::exchange(m_written, QByteArray()).isEmpty() || QFile::exists(m_path))
            QFile::remove(m_path);
        return;
    }
    const QByteArray bytes = SessionFile::encode(session);
    if (bytes == m_written)
        return;
    QString why;
    if (SessionFile::write(m_path, bytes, &why)) {
        m_written = bytes;
        m_failed = false;
    } else if (!std::exchange(m_failed, true)) {
        // Said once until a write succeeds again.
        qCWarning(lcSession, "the open pages cannot be kept in %s: %s", qPrintable(m_path), qPrintable(why));
    }
}

#include "web/pendingrequests.h"

#include "base/logging.h"

void PendingRequests::restore(const QByteArray &bytes, bool replace)
{
    QString why;
    std::optional<SavedSession> tabs = SessionFile::decode(bytes, &why);
    if (!tabs) {
        qCWarning(lcSession, "the pages of the last run are not opened again: %s", qPrintable(why));
        return;
    }
    if (tabs->tabs.isEmpty())
        return;
    m_session = Session{std::move(*tabs), replace};
}

std::optional<PendingRequests::Session> PendingRequests::takeSession()
{
    std::optional<Session> session = std::exchange(m_session, std::nullopt);
    if (session && session->replace)
        m_address.reset();
    return session;
}

void PendingRequests::endSession()
{
    m_sessionPath.clear();
    m_session.reset();
}

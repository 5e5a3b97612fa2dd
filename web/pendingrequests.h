#pragma once

#include "session/sessionfile.h"

#include <QString>
#include <optional>

// What the web view is asked for before its engine can take it: first the
// engine's module is not loaded, then the blocker's lists are not read. It
// is kept here alone, by the window's view until the module is there and
// from then on by the engine's view, which carries it out once pages may
// load.
class PendingRequests
{
public:
    struct Address
    {
        QString text;
        // Asked for while a page was there: the user's, like any other.
        bool fromUser = false;
    };
    struct Session
    {
        SavedSession tabs;
        // Its tabs take the place of those open then.
        bool replace = false;
    };

    // The last address asked for is the one loaded.
    void navigate(const QString &address, bool fromUser) { m_address = Address{address, fromUser}; }
    // Stop: nothing is loaded.
    void stop() { m_address.reset(); }
    std::optional<Address> takeAddress() { return std::exchange(m_address, std::nullopt); }

    // The pages of a session, as the session file holds them; one that
    // cannot be read is said on standard error and left out.
    void restore(const QByteArray &bytes, bool replace);
    // Once they replace the open tabs, an address asked for before them is
    // not loaded.
    std::optional<Session> takeSession();
    const std::optional<Session> &session() const { return m_session; }

    // Where the open tabs are to be kept; empty when they are not.
    void keepSessionIn(const QString &path) { m_sessionPath = path; }
    QString takeSessionPath() { return std::exchange(m_sessionPath, QString()); }
    // The program ends as it should: nothing was kept, nothing is opened.
    void endSession();

private:
    std::optional<Address> m_address;
    std::optional<Session> m_session;
    QString m_sessionPath;
};

#pragma once

#include "session/sessionfile.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Keeps the open tabs in the session file while the browser runs: a change
// is written a few seconds later, together with whatever else changed
// meanwhile, and only if the file would differ. Nothing runs while nothing
// changes.
class SessionKeeper : public QObject
{
public:
    // `collect` gives the tabs as they are now.
    SessionKeeper(const QString &path, std::function<SavedSession()> collect, QObject *parent = nullptr);

    // Something the file holds may have changed.
    void changed();
    // Writes what changed now rather than later.
    void flush();
    // The program ends as it should: the file goes and nothing is written
    // again.
    void end();

    QString path() const { return m_path; }
    void setDelay(int ms) { m_timer.setInterval(ms); }

private:
    void write();

    QString m_path;
    std::function<SavedSession()> m_collect;
    QTimer m_timer;
    QByteArray m_written;
    bool m_ended = false;
    bool m_failed = false;
};

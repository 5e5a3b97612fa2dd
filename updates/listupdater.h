#pragma once

// Newer copies of the lists of sites by kind, from their publisher, at most
// once a day and in the background. Each list is asked for with what the
// publisher said of the copy in use (ETag, Last-Modified), so an unchanged
// list costs one short answer. A new copy is taken only when it came whole,
// reads whole as a list of hosts and holds at least half as many hosts as
// the list it replaces; it is then written whole at once into the data
// folder, where the blocker prefers it over the copy installed with the
// program. Anything else keeps the list in use, with one line on standard
// error. The administrator's policy ("updateLists": false) turns it off.

#include "base/datafolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

class ListUpdater : public QObject
{
    Q_OBJECT
public:
    struct Source {
        QString name;      // the file's name, beside the program and in the data folder
        QString what;      // in a message: "the list of sites for adults"
        QUrl url;          // where the publisher has it
        QString installed; // the copy installed with the program
    };
    using Clock = std::function<QDateTime()>;

    // No list of sites comes near it; a bigger answer is not one.
    static constexpr qint64 MaxBytes = 20 * 1024 * 1024;
    static constexpr std::chrono::hours Interval{24};
    // After the lists are read at start: the start never waits on a check.
    static constexpr std::chrono::minutes StartDelay{2};
    // A transfer that stays silent this long is given up.
    static constexpr std::chrono::seconds Silence{60};

    // The publisher's lists of the lists installed in installedFolder: at
    // its addresses, or under the base address ORVEXA_SITE_LIST_SOURCES
    // names. None, with why, when that is no http or https address.
    static QList<Source> publisherSources(const QString &installedFolder, QString *why);

    // clock: the time now, in UTC; the system's when none is given.
    ListUpdater(QList<Source> sources, const DataFolder &data, Clock clock = {}, QObject *parent = nullptr);
    ~ListUpdater() override;

    // Where the administrator's policy is read; the standard place unless
    // changed.
    void setPolicyPath(const QString &path) { m_policyPath = path; }

    // Checks once delay has passed, and after that whenever a day has.
    void checkLater(std::chrono::milliseconds delay);
    bool isChecking() const;

public slots:
    // Asks for newer lists when a day has passed since the last check (or
    // the clock went back) and the policy allows it; checked() comes when
    // done, at once when it was not due.
    void checkIfDue();

signals:
    // Newer lists were written into the data folder.
    void listsChanged();
    void checked();

private:
    // What the publisher said of the copy in the data folder.
    struct Validators {
        QByteArray etag, lastModified;
    };
    struct State {
        QDateTime checked;
        QHash<QString, Validators> lists;
    };
    struct Outcome {
        bool taken = false, changed = false;
        QString why;
    };

    bool due(const State &state) const;
    State readState() const;
    bool writeState(const State &state, QString *why) const;
    QString newerCopy(const Source &source) const;
    void askNext();
    void refuse(QNetworkReply *reply, const QString &why);
    void replied(QNetworkReply *reply);
    void taken();
    void finish();
    void say(const Source &source, const QString &why) const;
    void scheduleNext();
    static Outcome take(const QByteArray &text, const QString &newerPath, const QString &installedPath);

    QList<Source> m_sources;
    DataFolder m_data;
    Clock m_clock;
    QString m_policyPath;
    QTimer m_timer;
    bool m_repeat = false;

    // The check under way.
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QThread *m_worker = nullptr;
    bool m_checking = false;
    State m_state;
    QDateTime m_started;
    QList<qsizetype> m_pending;
    qsizetype m_current = -1;
    QByteArray m_body;
    QString m_refusal;
    Validators m_answered;
    Outcome m_outcome;
    bool m_changed = false;
};

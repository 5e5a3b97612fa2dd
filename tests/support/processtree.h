#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The processes below a process, read from /proc.
namespace ProcessTree {

// Every descendant of the process, children first.
QList<qint64> descendants(qint64 root);
// Whether the process still runs (a zombie does not).
bool alive(qint64 pid);
// The CPU time the process has used so far, user and system, in clock ticks.
qint64 cpuTicks(qint64 pid);

// What a thread has done so far: its time on a core, and how often it was
// switched to (voluntary and not: each one a wake-up).
struct ThreadTotals
{
    qint64 runNs = 0;
    qint64 switches = 0;
};
// Every thread of the processes, by "pid/tid".
using Activity = QHash<QString, ThreadTotals>;
Activity activity(const QList<qint64> &pids);
// Share of one core (%) and wake-ups a second between two readings `seconds`
// apart; a thread that ended in between is left out, one that began counts
// from its start.
struct Rest
{
    double cpuPercent = -1;
    double wakeups = -1;
};
Rest restBetween(const Activity &before, const Activity &after, double seconds);

}

#pragma once

#include <QList>

// The processes below a process, read from /proc.
namespace ProcessTree {

// Every descendant of the process, children first.
QList<qint64> descendants(qint64 root);
// Whether the process still runs (a zombie does not).
bool alive(qint64 pid);
// The CPU time the process has used so far, user and system, in clock ticks.
qint64 cpuTicks(qint64 pid);

}

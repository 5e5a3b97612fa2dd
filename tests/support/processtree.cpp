/*
 * Reads process and thread figures from the text files under /proc. Processes may end during the
 * reading, so a file that does not open leaves its process or thread out and the call goes on. The
 * pids from descendants() can go to activity(), and two of its readings to restBetween() for the
 * load in between.
 */
#include "support/processtree.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

// The fields of /proc/<pid>/stat after the command's closing parenthesis.
QList<QByteArray> statFields(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = stat.readAll();
    // The command name may itself hold spaces and parentheses, so the last one is the mark. "7 (a
    // b) S 1 ..." gives a list that begins S, 1: index 0 is the state, 1 the parent, 11 and 12 the
    // user and system time.
    return s.mid(s.lastIndexOf(')') + 2).split(' ');
}

}

QList<qint64> ProcessTree::descendants(qint64 root)
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        const QList<QByteArray> fields = ok ? statFields(entry) : QList<QByteArray>();
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toLongLong());
    }
    QList<qint64> tree{root};
    // The list grows as it is walked, hence an index and no iterator. With 11 under 10 and 12
    // under 11, root 10 gives 10, 11, 12, and the root is then dropped.
    for (qsizetype i = 0; i < tree.size(); ++i)
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == tree[i])
                tree.append(it.key());
    tree.removeFirst();
    return tree;
}

bool ProcessTree::alive(qint64 pid)
{
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return !fields.isEmpty() && fields[0] != "Z";
}

qint64 ProcessTree::cpuTicks(qint64 pid)
{
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
}

ProcessTree::Activity ProcessTree::activity(const QList<qint64> &pids)
{
    Activity result;
    for (qint64 pid : pids) {
        const QString task = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile sched(task + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
            QFile status(task + QLatin1Char('/') + tid + QStringLiteral("/status"));
            if (!sched.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
                continue;
            ThreadTotals t;
            t.runNs = sched.readAll().split(' ').value(0).toLongLong();
            // Two lines match, voluntary and nonvoluntary: 5 and 3 add up to 8.
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    t.switches += line.simplified().split(' ').value(1).toLongLong();
            result.insert(QString::number(pid) + QLatin1Char('/') + tid, t);
        }
    }
    return result;
}

ProcessTree::Rest ProcessTree::restBetween(const Activity &before, const Activity &after, double seconds)
{
    qint64 runNs = 0, switches = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const ThreadTotals then = before.value(it.key());
        runNs += it->runNs - then.runNs;
        switches += it->switches - then.switches;
    }
    // 50 ms more on a core within 2 seconds is 2.5%. The threads are summed, so work on several
    // cores can pass 100%.
    return {100.0 * runNs / 1e9 / seconds, switches / seconds};
}

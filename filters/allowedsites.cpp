#include "filters/allowedsites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

AllowedSites::AllowedSites(const QString &path) : m_path(path)
{
    read();
}

QString AllowedSites::normalized(const QString &host)
{
    QString h = host.trimmed().toLower();
    if (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    if (h.isEmpty() || h.size() > 253)
        return {};
    const bool plain = std::all_of(h.cbegin(), h.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
               || c == QLatin1Char('.') || c == QLatin1Char('-');
    });
    // One trailing dot went above: another is no host's.
    if (!plain || h.startsWith(QLatin1Char('.')) || h.endsWith(QLatin1Char('.')) || h.contains(QLatin1String("..")))
        return {};
    return h;
}

void AllowedSites::read()
{
    m_hosts.clear();
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.read(MaxFileBytes);
    for (const QByteArray &line : data.split('\n')) {
        // The trimming in normalized() also drops the carriage return of a CRLF line.
        const QString host = normalized(QString::fromLatin1(line));
        if (!host.isEmpty())
            m_hosts.insert(host);
    }
}

bool AllowedSites::allows(const QString &host) const
{
    return !m_hosts.isEmpty() && m_hosts.contains(normalized(host));
}

bool AllowedSites::setAllowed(const QString &host, bool allowed, QString *why)
{
    const QString h = normalized(host);
    if (h.isEmpty()) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a host name").arg(host);
        return false;
    }
    if (allowed)
        m_hosts.insert(h);
    else
        m_hosts.remove(h);
    if (m_path.isEmpty())
        return true;
    QStringList lines(m_hosts.cbegin(), m_hosts.cend());
    // A QSet has no fixed order; sorting gives the same hosts the same file.
    lines.sort();
    QByteArray text;
    for (const QString &line : lines)
        text += line.toLatin1() + '\n';
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile replaces the old file only at commit(), so a failed write leaves that one whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (why)
            *why = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), file.errorString());
        return false;
    }
    return true;
}

#pragma once

// The sites whose ads and trackers the user lets through, one host a line
// in a file of the data folder. Read with care: a missing, damaged or huge
// file leaves the list short or empty, never stops the browser.

#include <QSet>
#include <QString>

class AllowedSites
{
public:
    explicit AllowedSites(const QString &path = {});

    // Reads the file again; lines that are no host name are passed over.
    void read();
    bool allows(const QString &host) const;
    // Saves at once (a list without a file keeps nothing past the run);
    // false with why when the host is none, or when the file cannot be
    // written (the list still changed for this run).
    bool setAllowed(const QString &host, bool allowed, QString *why = nullptr);

    // A host as kept: lower case, without a trailing dot; empty when it is
    // no host name.
    static QString normalized(const QString &host);

    // More than this is not read (a list of hosts is a few kilobytes).
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

private:
    QString m_path;
    QSet<QString> m_hosts;
};

#pragma once

#include "family/familylevel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What a parent chose for the family in this account: the level, the sites
// approved for young children and the sites closed, and the parent's
// password, kept only as a salted hash (Argon2id, by libsodium), never as
// it was typed. Kept in a JSON file of the data folder, written whole at
// once. A missing or damaged file means the default level, never less.
class FamilySettings
{
public:
    static constexpr int MinPasswordLength = 6;
    // Wrong tries that cost nothing; then each next try waits FirstWait,
    // doubled after each further miss.
    static constexpr int FreeMisses = 5;
    static constexpr qint64 FirstWaitSeconds = 30;

    explicit FamilySettings(const QString &path) : m_path(path) {}

    // Reads the file; a missing one leaves the defaults, a damaged one too,
    // with why (false).
    bool read(QString *why);
    // Writes the whole file anew; false with why.
    bool write(QString *why) const;

    FamilyLevel level = FamilyLevels::Default;
    QStringList approvedSites;
    QStringList closedSites;

    bool hasPassword() const { return !m_hash.isEmpty(); }
    // Long enough, and nothing else asked of it; false with why.
    static bool acceptable(const QString &password, QString *why);
    // Keeps the hash of a new password (not written until write()).
    bool setPassword(const QString &password, QString *why);

    enum class Check { Right, Wrong, Wait };
    // Whether the password is the parent's. After FreeMisses wrong tries the
    // next one must wait (Wait, with the seconds left in *wait) and is not
    // checked. The misses go into the file with the next write(), so that
    // ending the program does not start them afresh.
    Check check(const QString &password, const QDateTime &now, qint64 *wait);

private:
    QString m_path;
    QByteArray m_hash;
    int m_misses = 0;
    QDateTime m_lastMiss;
};

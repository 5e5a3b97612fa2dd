/*
 * Keeps a family's choices in a JSON file and judges password tries against a hash made by
 * libsodium. read() checks the level, the sites and the hash in local variables and takes them
 * over only when all of them pass; damage puts the object back to its defaults instead.
 * setPassword() and check() change only the object in memory, so a new hash or a changed count of
 * misses reaches the file only when write() is called after them.
 */
#include "family/familysettings.h"

#include "family/jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sodium.h>

#include <optional>

namespace {

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was already set up, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}

bool FamilySettings::read(QString *why)
{
    QFile file(m_path);
    // Nothing is reset here: a missing file leaves the object as it was, which means the defaults
    // if it was just made.
    if (!file.exists())
        return true;
    const auto damaged = [&](const QString &what) {
        *this = FamilySettings(m_path);
        *why = QStringLiteral("%1 is damaged (%2); the level is %3")
                   .arg(QDir::toNativeSeparators(m_path), what, FamilyLevels::name(level));
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return damaged(file.errorString());
    QString what;
    const std::optional<QJsonObject> object = JsonFile::object(file, &what);
    if (!object)
        return damaged(what);
    const QJsonObject &o = *object;
    const std::optional<FamilyLevel> readLevel = FamilyLevels::fromName(o.value(QStringLiteral("level")).toString());
    const std::optional<QStringList> approved = JsonFile::stringList(o.value(QStringLiteral("approvedSites")));
    const std::optional<QStringList> closed = JsonFile::stringList(o.value(QStringLiteral("closedSites")));
    const QString hash = o.value(QStringLiteral("password")).toString();
    if (!readLevel)
        return damaged(QStringLiteral("it names no level"));
    if (!approved || !closed)
        return damaged(QStringLiteral("the sites are not a list of addresses"));
    if (!hash.isEmpty() && !hash.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)))
        return damaged(QStringLiteral("the password is not kept as it should be"));
    level = *readLevel;
    approvedSites = *approved;
    closedSites = *closed;
    m_hash = hash.toLatin1();
    // A missing count reads as 0, and a negative one is raised to 0, since it would otherwise add
    // free tries.
    m_misses = qMax(0, o.value(QStringLiteral("misses")).toInt());
    m_lastMiss = QDateTime::fromString(o.value(QStringLiteral("lastMiss")).toString(), Qt::ISODateWithMs);
    return true;
}

bool FamilySettings::write(QString *why) const
{
    QJsonObject o;
    o.insert(QStringLiteral("level"), FamilyLevels::name(level));
    o.insert(QStringLiteral("approvedSites"), JsonFile::array(approvedSites));
    o.insert(QStringLiteral("closedSites"), JsonFile::array(closedSites));
    if (!m_hash.isEmpty())
        o.insert(QStringLiteral("password"), QString::fromLatin1(m_hash));
    if (m_misses > 0) {
        o.insert(QStringLiteral("misses"), m_misses);
        o.insert(QStringLiteral("lastMiss"), m_lastMiss.toString(Qt::ISODateWithMs));
    }
    const QByteArray text = QJsonDocument(o).toJson();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file that commit() puts in place of the old one, so a
    // failure at any step leaves the earlier settings as they were.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        *why = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), out.errorString());
        return false;
    }
    return true;
}

bool FamilySettings::acceptable(const QString &password, QString *why)
{
    if (password.size() < MinPasswordLength) {
        *why = QStringLiteral("The password must have at least %1 characters.").arg(MinPasswordLength);
        return false;
    }
    return true;
}

bool FamilySettings::setPassword(const QString &password, QString *why)
{
    if (!acceptable(password, why))
        return false;
    const QByteArray utf8 = password.toUtf8();
    // The string holds the salt and the cost limits along with the hash, so checking a password
    // later needs nothing else stored.
    char hash[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0) {
        *why = QStringLiteral("There is not enough memory to keep the password safely.");
        return false;
    }
    m_hash = QByteArray(hash);
    m_misses = 0;
    m_lastMiss = {};
    return true;
}

FamilySettings::Check FamilySettings::check(const QString &password, const QDateTime &now, qint64 *wait)
{
    if (m_misses >= FreeMisses && m_lastMiss.isValid()) {
        // The fifth miss brings 30 << 0 = 30 seconds, the sixth 60, the seventh 120. The shift
        // stops at 20, reached at 25 misses, which keeps the result well inside 64 bits.
        const qint64 waitFor = FirstWaitSeconds << qMin(m_misses - FreeMisses, 20);
        const qint64 left = now.secsTo(m_lastMiss.addSecs(waitFor));
        // A try made during the wait leaves the count and the time of the last miss alone, so it
        // does not lengthen the wait.
        if (left > 0) {
            *wait = left;
            return Check::Wait;
        }
    }
    const QByteArray utf8 = password.toUtf8();
    // With no password set, or libsodium not ready, the try counts as a miss like any wrong one.
    const bool right = sodiumReady() && !m_hash.isEmpty()
                       && crypto_pwhash_str_verify(m_hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    if (right) {
        m_misses = 0;
        m_lastMiss = {};
    } else {
        ++m_misses;
        m_lastMiss = now;
    }
    return right ? Check::Right : Check::Wrong;
}

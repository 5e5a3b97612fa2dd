/*
 * Reads the administrator's policy: opens the file, checks who may change it, parses it and takes
 * over its values. A file that cannot be opened gives no policy and an empty *why; one with the
 * wrong owner or rights gives no policy and a reason. A damaged one still gives a policy, with a
 * reason, so callers must look at both results.
 */
#include "family/policyfile.h"

#include "family/jsonfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

std::optional<Policy> PolicyFile::read(QString *why) const
{
    why->clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Checked on the file opened, so that it cannot be swapped in between.
    struct stat info {};
    // Either write bit is enough to refuse the file: mode 0644 passes, 0664 does not.
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0
        || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        *why = QStringLiteral("%1 is not used: it must be a file that belongs to root and that only root may change")
                   .arg(m_path);
        return std::nullopt;
    }
    const auto damaged = [&](const QString &what) {
        *why = QStringLiteral("%1 is damaged (%2); the level is %3")
                   .arg(m_path, what, FamilyLevels::name(FamilyLevels::Default));
        // Starts from a fresh policy, so sites already taken over are dropped when a later value
        // proves bad.
        Policy policy;
        policy.level = FamilyLevels::Default;
        return policy;
    };
    QString what;
    const std::optional<QJsonObject> read = JsonFile::object(file, &what);
    if (!read)
        return damaged(what);
    const QJsonObject &object = *read;
    Policy policy;
    // A missing level stays unset, while one that is not a string reads as an empty name and
    // counts as damage.
    if (const QJsonValue level = object.value(QStringLiteral("level")); !level.isUndefined()) {
        policy.level = FamilyLevels::fromName(level.toString());
        if (!policy.level)
            return damaged(QStringLiteral("no level is called \"%1\"").arg(level.toString()));
    }
    const std::optional<QStringList> approved = JsonFile::stringList(object.value(QStringLiteral("approvedSites")));
    const std::optional<QStringList> closed = JsonFile::stringList(object.value(QStringLiteral("closedSites")));
    if (!approved || !closed)
        return damaged(QStringLiteral("the sites are not a list of addresses"));
    policy.approvedSites = *approved;
    policy.closedSites = *closed;
    if (const QJsonValue update = object.value(QStringLiteral("updateLists")); !update.isUndefined()) {
        if (!update.isBool())
            return damaged(QStringLiteral("updateLists is neither true nor false"));
        policy.updateLists = update.toBool();
    }
    return policy;
}

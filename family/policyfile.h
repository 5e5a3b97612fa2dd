#pragma once

#include "family/familylevel.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the administrator of the computer sets for every user, as Chromium
// reads its managed policies: a JSON file at a fixed place, for example
// {"level": "young-children", "approvedSites": [...], "closedSites": [...],
// "updateLists": true}. A user cannot change it: it is read only while it
// belongs to root and nobody else may write to it.
struct Policy
{
    // While set, the level holds whatever the family's own settings say.
    std::optional<FamilyLevel> level;
    // Open at the level for young children besides the program's own.
    QStringList approvedSites;
    // Closed at every level.
    QStringList closedSites;
    bool updateLists = true;
};

class PolicyFile
{
public:
    static constexpr char StandardPath[] = "/etc/orvexa/policy.json";

    // The standard place; tests name another.
    explicit PolicyFile(const QString &path = QString::fromLatin1(StandardPath)) : m_path(path) {}

    // The policy; none when there is no file. A file that others than root
    // may change is not used; a damaged one sets the default level. Both
    // are said in *why.
    std::optional<Policy> read(QString *why) const;

private:
    QString m_path;
};

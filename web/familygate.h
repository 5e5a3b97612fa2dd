#pragma once

#include "family/familylevel.h"
#include "family/policyfile.h"
#include "family/sitefolders.h"

#include <QString>
#include <QStringList>
#include <optional>

class Blocker;
class DataFolder;

// What the family lets through, as the blocker applies it: the level the
// administrator's policy sets, else the one a parent chose in this account
// (else the default), and the sites approved for young children and closed
// at every level, from both. What is wrong with either file is said.
class FamilyGate
{
public:
    // `policyPath`: where the policy is read from; the standard place unless
    // a test names another.
    explicit FamilyGate(const QString &policyPath = QString::fromLatin1(PolicyFile::StandardPath));

    // Reads the policy and the data folder's settings and hands the blocker
    // what they say.
    void apply(Blocker *blocker, const DataFolder &data) const;

    // The sites open to young children: the website directory's, the
    // maker's own, and those named.
    static SiteFolders approvedSites(const QStringList &named);

private:
    QString m_policyPath;
};

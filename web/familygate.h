#pragma once

#include "family/familylevel.h"
#include "family/policyfile.h"
#include "family/sitefolders.h"

#include <QString>
#include <QStringList>
#include <optional>

class Blocker;
class DataFolder;
class FamilySettings;
class QUrl;
class QWidget;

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

    // Family settings, for a parent: the first time a password is chosen
    // (twice), from then on it is asked for; then the settings dialog, whose
    // choice is kept and applied at once.
    void openSettings(QWidget *parent, Blocker *blocker, const DataFolder &data) const;

    // "Let this site through" on a page the level closed: with the parent's
    // password (chosen first if there is none), url's site is approved from
    // now on and the blocker told. False when nothing changed.
    bool letThrough(QWidget *parent, Blocker *blocker, const DataFolder &data, const QUrl &url) const;

    // Clearing history at any level but Adults, once a parent has chosen a
    // password: the password is asked for. False when the parent did not
    // get through; true at once where nothing is to be asked.
    bool allowsClearingHistory(QWidget *parent, const DataFolder &data) const;

    // The sites open to young children: the website directory's, the
    // maker's own, and those named.
    static SiteFolders approvedSites(const SiteFolders &named);

private:
    std::optional<Policy> readPolicy() const;
    // Reads the parent's settings and asks for the password, or has one
    // chosen the first time; false when the parent did not get through.
    static bool unlock(QWidget *parent, const DataFolder &data, FamilySettings &settings);
    // Each says what went wrong in a box, and gives false then.
    static bool choosePassword(QWidget *parent, FamilySettings &settings);
    static bool askPassword(QWidget *parent, FamilySettings &settings);

    QString m_policyPath;
};

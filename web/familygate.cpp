/*
 * Turns the administrator's policy and the parent's settings into the blocker's level and site
 * lists, and puts a password before changes to those settings. Nothing read is kept between calls:
 * each operation makes its own FamilySettings from the data folder. openSettings() and
 * letThrough() go through unlock(), change the settings, write them and only then call apply(),
 * which reads both files again; so the write must come first for the blocker to learn of the
 * change.
 */
#include "web/familygate.h"

#include "web/blocker.h"
#include "web/enginewebview.h"
#include "web/familydialog.h"

#include "base/datafolder.h"
#include "base/logging.h"
#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "family/familysettings.h"

namespace {

// An address that SiteFolders turns down is logged and left out, so one bad line does not cost the
// rest of the list. A bare "example.org" is tried as a web address, through urlFromAddress().
SiteFolders sitesOf(const QStringList &addresses)
{
    SiteFolders sites;
    for (const QString &address : addresses)
        if (!sites.add(EngineWebView::urlFromAddress(address)))
            qCWarning(lcFamily, "\"%s\" names no site on the web; it is passed over", qPrintable(address));
    return sites;
}

}

FamilyGate::FamilyGate(const QString &policyPath) : m_policyPath(policyPath) {}

std::optional<Policy> FamilyGate::readPolicy() const
{
    QString why;
    std::optional<Policy> policy = PolicyFile(m_policyPath).read(&why);
    if (!why.isEmpty())
        qCWarning(lcFamily, "%s", qPrintable(why));
    return policy;
}

void FamilyGate::apply(Blocker *blocker, const DataFolder &data) const
{
    QString why;
    const std::optional<Policy> policy = readPolicy();
    FamilySettings settings(data.familySettings());
    if (!data.keepsNothing() && !settings.read(&why))
        qCWarning(lcFamily, "%s", qPrintable(why));

    // The policy's level replaces the parent's, and a policy without one leaves it: Teenagers by
    // policy over Children by the parent gives Teenagers. The site lists below are added together
    // instead.
    blocker->setLevel(policy && policy->level ? *policy->level : settings.level);
    QStringList approved = settings.approvedSites, closed = settings.closedSites;
    if (policy) {
        approved += policy->approvedSites;
        closed += policy->closedSites;
    }
    const SiteFolders named = sitesOf(approved);
    blocker->setApprovedSites(approvedSites(named));
    // The named sites go in twice: above together with the shipped pages, here on their own.
    blocker->setLetThroughSites(named);
    blocker->setClosedSites(sitesOf(closed));
}

SiteFolders FamilyGate::approvedSites(const SiteFolders &named)
{
    // The shipped pages are the program's and never limited.
    SiteFolders sites = named;
    sites.add(QUrl(Addresses::Home));
    for (const Addresses::Site &site : Addresses::Sites)
        sites.add(QUrl(QString::fromLatin1(site.address)));
    return sites;
}

// Also fills settings from the file, so callers use them only after this has run.
bool FamilyGate::unlock(QWidget *parent, const DataFolder &data, FamilySettings &settings)
{
    if (data.keepsNothing()) {
        Dialogs::message(parent, QStringLiteral("Family settings cannot be kept: the browser has no data folder."),
                         QMessageBox::Warning);
        return false;
    }
    QString why;
    if (!settings.read(&why))
        qCWarning(lcFamily, "%s", qPrintable(why));
    return settings.hasPassword() ? askPassword(parent, settings) : choosePassword(parent, settings);
}

bool FamilyGate::letThrough(QWidget *parent, Blocker *blocker, const DataFolder &data, const QUrl &url) const
{
    // The whole site: a parent lets a site through, not one of its pages.
    QUrl site;
    // Page /a?b=1 at example.org on port 8080 becomes "/" on the same scheme, host and port; the
    // query is left out. Without a port in the address, port() gives -1, which sets none.
    site.setScheme(url.scheme());
    site.setHost(url.host());
    site.setPort(url.port());
    site.setPath(QStringLiteral("/"));
    FamilySettings settings(data.familySettings());
    // Tested from left to right, so an address without a host, such as about:blank, is turned down
    // before a password is asked for.
    if (!site.isValid() || site.host().isEmpty() || !unlock(parent, data, settings))
        return false;
    const QString address = site.toString();
    if (!settings.approvedSites.contains(address))
        settings.approvedSites.append(address);
    QString why;
    if (!settings.write(&why)) {
        Dialogs::message(parent, QStringLiteral("The family settings could not be kept: %1.").arg(why),
                         QMessageBox::Warning);
        return false;
    }
    apply(blocker, data);
    return true;
}

bool FamilyGate::allowsClearingHistory(QWidget *parent, const DataFolder &data) const
{
    if (data.keepsNothing())
        return true;
    FamilySettings settings(data.familySettings());
    QString why;
    if (!settings.read(&why))
        qCWarning(lcFamily, "%s", qPrintable(why));
    const std::optional<Policy> policy = readPolicy();
    const FamilyLevel level = policy && policy->level ? *policy->level : settings.level;
    // The level in force counts, as in apply(): with Adults by policy nothing is asked, even if
    // the parent chose Children.
    if (level == FamilyLevel::Adults || !settings.hasPassword())
        return true;
    return askPassword(parent, settings);
}

void FamilyGate::openSettings(QWidget *parent, Blocker *blocker, const DataFolder &data) const
{
    FamilySettings settings(data.familySettings());
    if (!unlock(parent, data, settings))
        return;
    QString why;
    const std::optional<Policy> policy = readPolicy();
    FamilyDialog dialog(settings, policy ? policy->level : std::nullopt, parent);
    // Runs while exec() is still waiting, when the dialog's edits are not yet in settings. A new
    // password is therefore written at once with the settings as they were read, and Cancel does
    // not take it back.
    QObject::connect(&dialog, &FamilyDialog::changePasswordAsked, &dialog,
                     [&dialog, &settings] { choosePassword(&dialog, settings); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.applyTo(settings);
    if (!settings.write(&why)) {
        Dialogs::message(parent, QStringLiteral("The family settings could not be kept: %1.").arg(why),
                         QMessageBox::Warning);
        return;
    }
    apply(blocker, data);
}

bool FamilyGate::choosePassword(QWidget *parent, FamilySettings &settings)
{
    const std::optional<QString> first =
        Dialogs::password(parent, QStringLiteral("Choose a password for Family settings. Whoever knows it can change "
                                                 "what the browser lets through. At least %1 characters.")
                                      .arg(FamilySettings::MinPasswordLength));
    if (!first)
        return false;
    QString why;
    // Tested before the second prompt, so that nobody types an unacceptable password twice.
    if (!FamilySettings::acceptable(*first, &why)) {
        Dialogs::message(parent, why, QMessageBox::Warning);
        return false;
    }
    const std::optional<QString> second = Dialogs::password(parent, QStringLiteral("Type the same password again."));
    if (!second)
        return false;
    if (*second != *first) {
        Dialogs::message(parent, QStringLiteral("The two passwords are not the same. Nothing was changed."),
                         QMessageBox::Warning);
        return false;
    }
    // Writes the whole of settings, not the password alone. The message gets its reason from
    // whichever of the two steps failed.
    if (!settings.setPassword(*first, &why) || !settings.write(&why)) {
        Dialogs::message(parent, QStringLiteral("The password could not be kept: %1").arg(why), QMessageBox::Warning);
        return false;
    }
    return true;
}

bool FamilyGate::askPassword(QWidget *parent, FamilySettings &settings)
{
    const std::optional<QString> typed =
        Dialogs::password(parent, QStringLiteral("The password for Family settings:"));
    if (!typed)
        return false;
    qint64 wait = 0;
    // For the answer Wait, wait holds the seconds left: 1 is shown as "1 second", 30 as "30
    // seconds". The answer stands even if the write below fails, which is only logged.
    const FamilySettings::Check result = settings.check(*typed, QDateTime::currentDateTimeUtc(), &wait);
    QString why;
    // The count of wrong tries goes into the file, so that a new start
    // does not begin it afresh.
    if (result != FamilySettings::Check::Wait && !settings.write(&why))
        qCWarning(lcFamily, "%s", qPrintable(why));
    switch (result) {
    case FamilySettings::Check::Right:
        return true;
    case FamilySettings::Check::Wrong:
        Dialogs::message(parent, QStringLiteral("That is not the password."), QMessageBox::Warning);
        return false;
    case FamilySettings::Check::Wait:
        Dialogs::message(parent,
                         QStringLiteral("Too many wrong passwords. Try again in %1.")
                             .arg(wait == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(wait)),
                         QMessageBox::Warning);
        return false;
    }
    return false;
}

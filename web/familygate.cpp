#include "web/familygate.h"

#include "web/blocker.h"
#include "web/enginewebview.h"

#include "base/datafolder.h"
#include "base/logging.h"
#include "controls/addresses.h"
#include "family/familysettings.h"

namespace {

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

void FamilyGate::apply(Blocker *blocker, const DataFolder &data) const
{
    QString why;
    const std::optional<Policy> policy = PolicyFile(m_policyPath).read(&why);
    if (!why.isEmpty())
        qCWarning(lcFamily, "%s", qPrintable(why));
    FamilySettings settings(data.familySettings());
    if (!data.keepsNothing() && !settings.read(&why))
        qCWarning(lcFamily, "%s", qPrintable(why));

    blocker->setLevel(policy && policy->level ? *policy->level : settings.level);
    QStringList approved = settings.approvedSites, closed = settings.closedSites;
    if (policy) {
        approved += policy->approvedSites;
        closed += policy->closedSites;
    }
    blocker->setApprovedSites(approvedSites(approved));
    blocker->setClosedSites(sitesOf(closed));
}

SiteFolders FamilyGate::approvedSites(const QStringList &named)
{
    // The shipped pages are the program's and never limited.
    SiteFolders sites = sitesOf(named);
    sites.add(QUrl(Addresses::Home));
    for (const Addresses::Site &site : Addresses::Sites)
        sites.add(QUrl(QString::fromLatin1(site.address)));
    return sites;
}

// libFuzzer target for the family's files: any bytes read as a parent's
// settings (and, when they read, written and read again to the same) and
// as the administrator's policy, and the sites they name made into folders
// that addresses are judged by. Built by -DORVEXA_FUZZ=ON with clang;
// tests/fuzz/run.sh builds and runs it.
//
// Input: one byte that picks the file (even: settings, odd: the policy),
// then the file's bytes.
#include "fuzzcheck.h"
#include "family/familysettings.h"
#include "family/policyfile.h"
#include "family/sitefolders.h"

#include "memoryfile.h"

#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {


void judgeSome(const QStringList &sites)
{
    SiteFolders folders;
    for (const QString &site : sites)
        folders.add(QUrl(site));
    static const char *const addresses[] = {"http://www.webspace.example/prayer4u2/", "https://example.org/a/b/../c",
                                            "http://EXAMPLE.org./", "https://xn--bcher-kva.example/%7Euser/"};
    for (const char *address : addresses)
        folders.holds(QUrl(QString::fromLatin1(address)));
    for (const QString &site : sites)
        folders.holds(QUrl(site));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        // The policy is read only from a file of root's that only root may
        // change: as root, a file in memory is one.
        const MemoryFile file(bytes, 0644);
        QString why;
        const std::optional<Policy> policy = PolicyFile(file.path()).read(&why);
        if (geteuid() == 0)
            check(policy.has_value(), "a policy file of root's that gives no policy");
        if (policy) {
            judgeSome(policy->approvedSites);
            judgeSome(policy->closedSites);
        }
        return 0;
    }
    // At a real path, which write() replaces.
    const QString path = scratchFile(QStringLiteral("family.json"), bytes);
    FamilySettings settings(path);
    QString why;
    const bool read = settings.read(&why);
    check(read || !why.isEmpty(), "settings refused without a reason");
    if (!read) {
        check(settings.level == FamilyLevels::Default && settings.approvedSites.isEmpty()
                  && settings.closedSites.isEmpty() && !settings.hasPassword(),
              "damaged settings that are not the defaults");
        return 0;
    }
    judgeSome(settings.approvedSites);
    judgeSome(settings.closedSites);
    // Written and read again: the same settings.
    check(settings.write(&why), "settings that cannot be written");
    FamilySettings again(path);
    check(again.read(&why), "settings written that do not read");
    check(again.level == settings.level && again.approvedSites == settings.approvedSites
              && again.closedSites == settings.closedSites && again.hasPassword() == settings.hasPassword(),
          "settings written that read as others");
    return 0;
}

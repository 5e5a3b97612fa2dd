#include "filters/blocklists.h"

#include "filters/binaryio.h"
#include "filters/hostlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

constexpr char Magic[8] = {'O', 'R', 'V', 'X', 'F', 'L', 'T', 'R'};
// Raised whenever the engines' or the host sets' layout in the file changes.
constexpr std::uint32_t Version = 6;
// Tells a file made on a machine of the other byte order.
constexpr std::uint32_t ByteOrder = 0x01020304;
// An index is a few megabytes; anything far bigger is not one.
constexpr qint64 MaxIndexBytes = 256 * 1024 * 1024;
constexpr std::size_t HeadBytes = sizeof Magic + 2 * sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);
static_assert(HeadBytes % alignof(std::uint64_t) == 0, "the payload's arrays lie aligned");

// Reads size bytes of file into out, and the checksum of what follows the
// head: piece by piece, each summed while it is still in the cache.
std::optional<std::uint64_t> readSumming(QFile &file, char *out, std::size_t size)
{
    constexpr std::size_t Piece = 128 * 1024;
    binaryio::Checksum sum(size > HeadBytes ? size - HeadBytes : 0);
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min(Piece, size - at);
        if (file.read(out + at, qint64(n)) != qint64(n))
            return std::nullopt;
        if (at + n > HeadBytes) {
            const std::size_t from = std::max(at, HeadBytes);
            sum.add(std::string_view(out + from, at + n - from));
        }
        at += n;
    }
    return sum.value();
}

std::string_view view(const QByteArray &a)
{
    return std::string_view(a.constData(), std::size_t(a.size()));
}

} // namespace

struct BlockLists::Source {
    QString path;
    // What the index knows it by: a filter list by its path, a list of
    // sites by its name alone ("sites/adult-hosts", "newer/adult-hosts").
    QString key;
    qint64 size = -1;
    // A filter list's time (ms since the epoch), which its package keeps; a
    // list of sites' checksum, so that an index made when the program was
    // built holds wherever it is installed.
    qint64 stamp = -1;
};

QString BlockLists::standardFolder()
{
    return QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties");
}

QStringList BlockLists::adListPaths(const QString &folder)
{
    return {folder + QStringLiteral("/easylist/easylist.txt"), folder + QStringLiteral("/easylist/easyprivacy.txt")};
}

QString BlockLists::malwareListPath(const QString &folder)
{
    return folder + QStringLiteral("/urlhaus-filter/urlhaus-filter-online.txt");
}

QString BlockLists::adultSitesPath(const QString &siteFolder)
{
    return siteFolder + QStringLiteral("/adult-hosts");
}

QString BlockLists::gamblingSitesPath(const QString &siteFolder)
{
    return siteFolder + QStringLiteral("/gambling-hosts");
}

QList<BlockLists::Source> BlockLists::sources() const
{
    QList<Source> out;
    const QStringList filterLists = adListPaths(m_folder) << malwareListPath(m_folder);
    for (const QString &path : filterLists) {
        const QFileInfo info(path);
        Source s;
        s.path = s.key = info.absoluteFilePath();
        if (info.isFile() && info.isReadable()) {
            s.size = info.size();
            s.stamp = info.lastModified().toMSecsSinceEpoch();
        }
        out.append(s);
    }
    const auto addSites = [&out](const QString &folder, const QString &tag) {
        for (const QString &path : {adultSitesPath(folder), gamblingSitesPath(folder)}) {
            Source s;
            s.path = QFileInfo(path).absoluteFilePath();
            s.key = tag + QFileInfo(path).fileName();
            QFile file(path);
            if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                if (file.error() == QFileDevice::NoError) {
                    s.size = bytes.size();
                    s.stamp = qint64(binaryio::checksum(view(bytes)));
                }
            }
            out.append(s);
        }
    };
    if (!m_siteFolder.isEmpty()) {
        addSites(m_siteFolder, QStringLiteral("sites/"));
        // Whether a newer copy was taken or passed over, the index holds
        // what was read; it is made again when a copy comes, goes or changes.
        // Without any, the index is the one made without them, as when the
        // program was built.
        if (!m_newerSiteFolder.isEmpty()
            && (QFileInfo::exists(adultSitesPath(m_newerSiteFolder))
                || QFileInfo::exists(gamblingSitesPath(m_newerSiteFolder))))
            addSites(m_newerSiteFolder, QStringLiteral("newer/"));
    }
    return out;
}

void BlockLists::addSiteList(HostSet &set, const QString &path, const QString &newerPath)
{
    // A newer copy in the user's own folder only adds hosts: whoever can
    // write there (a child with a shell) cannot take any out of the list
    // shipped with the program.
    if (!newerPath.isEmpty() && QFileInfo(newerPath).isFile()) {
        QFile file(newerPath);
        QString why;
        QByteArray text;
        if (!file.open(QIODevice::ReadOnly) || (text = file.readAll(), file.error() != QFileDevice::NoError))
            why = file.errorString();
        else if (HostList::readsWhole(view(text), nullptr, &why))
            m_stats.append(set.addList(QFileInfo(newerPath).absoluteFilePath(), view(text)));
        if (!why.isEmpty())
            m_newerSitesRefused.append(QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(newerPath), why));
    }
    if (QFileInfo(path).isFile())
        m_stats.append(set.addListFile(path));
    else
        m_missingSites.append(QFileInfo(path).absoluteFilePath());
}

bool BlockLists::readIndexFile(const QString &path, QString *why)
{
    // Read whole into memory of our own, not mapped: a file cut short by
    // someone else while mapped would fault at the next request.
    QFile file(path);
    std::shared_ptr<binaryio::Bytes> bytes;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        *why = QStringLiteral("there is none yet");
    else if (file.size() > MaxIndexBytes)
        *why = QStringLiteral("it is too big to be one");
    else if (!(bytes = binaryio::Bytes::allocate(std::size_t(file.size()))))
        *why = QStringLiteral("there is no memory for it");
    else if (const auto sum = readSumming(file, bytes->data(), std::size_t(file.size())); !sum)
        *why = QStringLiteral("it is damaged");
    else
        return readIndex(std::move(bytes), why, &*sum);
    return false;
}

QString BlockLists::shippedIndexPath(const QString &siteFolder)
{
    return siteFolder.isEmpty() ? QString() : siteFolder + QStringLiteral("/index.bin");
}

std::unique_ptr<BlockLists> BlockLists::load(const QString &folder, const QString &indexPath,
                                             const QString &siteFolder, const QString &newerSiteFolder,
                                             const QString &shippedIndexPath)
{
    std::unique_ptr<BlockLists> lists(new BlockLists);
    lists->m_folder = folder;
    lists->m_siteFolder = siteFolder;
    lists->m_newerSiteFolder = newerSiteFolder;
    const QList<Source> now = lists->sources();
    // The filter lists come first, then the lists of sites, then their
    // newer copies.
    constexpr qsizetype FilterLists = 3, SiteLists = 2;
    for (qsizetype i = 0; i < FilterLists; ++i)
        if (now[i].size < 0)
            lists->m_missing.append(now[i].path);
    for (qsizetype i = FilterLists; i < now.size() && i < FilterLists + SiteLists; ++i)
        if (now[i].size < 0 && (now.size() == FilterLists + SiteLists || now[i + SiteLists].size < 0))
            lists->m_missingSites.append(now[i].path);
    if (std::all_of(now.cbegin(), now.cend(), [](const Source &s) { return s.size < 0; }))
        return lists; // nothing to filter with, and nothing worth an index

    QString why;
    if (!indexPath.isEmpty() && lists->readIndexFile(indexPath, &why))
        return lists;
    // Else the index made when the program was built, while the lists are
    // those it was made from.
    QString shippedWhy;
    if (!shippedIndexPath.isEmpty() && lists->readIndexFile(shippedIndexPath, &shippedWhy)) {
        // The user's own, out of date, would only be read in vain at every
        // start.
        if (!indexPath.isEmpty())
            QFile::remove(indexPath);
        return lists;
    }
    if (!indexPath.isEmpty())
        lists->m_indexProblem = why;

    for (const QString &path : adListPaths(folder))
        if (QFileInfo(path).isFile())
            lists->m_stats.append(lists->m_ads.addListFile(path));
    if (QFileInfo(malwareListPath(folder)).isFile())
        lists->m_stats.append(lists->m_malware.addListFile(malwareListPath(folder)));
    if (!siteFolder.isEmpty()) {
        // Missing is what neither copy gave.
        lists->m_missingSites.clear();
        const QString newer = newerSiteFolder;
        lists->addSiteList(lists->m_adultSites, adultSitesPath(siteFolder),
                           newer.isEmpty() ? QString() : adultSitesPath(newer));
        lists->addSiteList(lists->m_gamblingSites, gamblingSitesPath(siteFolder),
                           newer.isEmpty() ? QString() : gamblingSitesPath(newer));
    }

    if (!indexPath.isEmpty()) {
        QDir().mkpath(QFileInfo(indexPath).absolutePath());
        QSaveFile out(indexPath);
        const QByteArray index = lists->writeIndex();
        if (!out.open(QIODevice::WriteOnly) || out.write(index) != index.size() || !out.commit())
            lists->m_indexWriteProblem =
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(indexPath), out.errorString());
    }
    return lists;
}

QByteArray BlockLists::writeIndex() const
{
    std::string payload;
    binaryio::Writer w(payload);
    const QList<Source> now = sources();
    w.value(std::uint64_t(now.size()));
    for (const Source &s : now) {
        w.text(view(s.key.toUtf8()));
        w.value(s.size);
        w.value(s.stamp);
    }
    m_ads.write(w);
    m_malware.write(w);
    m_adultSites.write(w);
    m_gamblingSites.write(w);

    std::string file;
    binaryio::Writer head(file);
    for (char c : Magic)
        head.value(c);
    head.value(Version);
    head.value(ByteOrder);
    head.value(std::uint64_t(payload.size()));
    head.value(binaryio::checksum(payload));
    file += payload;
    return QByteArray(file.data(), qsizetype(file.size()));
}

bool BlockLists::readIndex(const QByteArray &data, QString *why)
{
    return readIndex(binaryio::Bytes::copyOf(view(data)), why);
}

bool BlockLists::readIndex(std::shared_ptr<const binaryio::Bytes> bytes, QString *why)
{
    return readIndex(std::move(bytes), why, nullptr);
}

bool BlockLists::readIndex(std::shared_ptr<const binaryio::Bytes> bytes, QString *why, const std::uint64_t *payloadSum)
{
    if (!bytes) {
        *why = QStringLiteral("there is no memory for it");
        return false;
    }
    const std::string_view data = bytes->view();
    binaryio::Reader head(data);
    char magic[sizeof Magic];
    for (char &c : magic)
        c = head.value<char>();
    const auto version = head.value<std::uint32_t>();
    const auto order = head.value<std::uint32_t>();
    const auto size = head.value<std::uint64_t>();
    const auto sum = head.value<std::uint64_t>();
    if (!head.ok() || std::memcmp(magic, Magic, sizeof Magic) != 0) {
        *why = QStringLiteral("it is not an index");
        return false;
    }
    if (version != Version || order != ByteOrder) {
        *why = QStringLiteral("it was made by another version");
        return false;
    }
    const std::string_view payload = data.substr(HeadBytes);
    if (size != payload.size() || (payloadSum ? *payloadSum : binaryio::checksum(payload)) != sum) {
        *why = QStringLiteral("it is damaged");
        return false;
    }

    // The engines read the payload in place and keep the bytes.
    binaryio::Reader in(payload, std::move(bytes));
    const QList<Source> now = sources();
    const std::size_t count = in.count(sizeof(std::uint64_t));
    bool same = in.ok() && count == std::size_t(now.size());
    for (std::size_t i = 0; same && i < count; ++i) {
        const std::string_view path = in.text();
        const auto size = in.value<qint64>();
        const auto modified = in.value<qint64>();
        same = in.ok() && QString::fromUtf8(path.data(), qsizetype(path.size())) == now[qsizetype(i)].key
               && size == now[qsizetype(i)].size && modified == now[qsizetype(i)].stamp;
    }
    if (!same) {
        *why = QStringLiteral("the lists changed since it was made");
        return false;
    }
    if (!m_ads.read(in) || !m_malware.read(in) || !m_adultSites.read(in) || !m_gamblingSites.read(in)
        || !in.atEnd()) {
        *why = QStringLiteral("it is damaged");
        // All emptied: a read that fails leaves its engine empty.
        binaryio::Reader none{std::string_view()};
        for (FilterEngine *engine : {&m_ads, &m_malware})
            engine->read(none);
        m_adultSites.clear();
        m_gamblingSites.clear();
        return false;
    }
    m_fromIndex = true;
    return true;
}

BlockLists::SiteKind BlockLists::siteKind(const QUrl &url) const
{
    const QString host = HostList::siteBehindProxy(HostList::normalized(url.host(QUrl::FullyDecoded)));
    if (host.isEmpty())
        return SiteKind::Other;
    // The host alone: its lists name hosts, whatever the address holds.
    const QByteArray ascii = host.toLatin1();
    const std::string_view name(ascii.constData(), std::size_t(ascii.size()));
    if (m_adultSites.contains(name))
        return SiteKind::Adult;
    if (m_gamblingSites.contains(name))
        return SiteKind::Gambling;
    return SiteKind::Other;
}

/*
 * Reads lists of sites in hosts-file form and brings host names to one fixed spelling.
 * hostsOfLine() cuts a line into words, drops a leading sink address and passes the remaining
 * words through normalized(), which converts a name to lower-case ASCII and checks its form.
 * readsWhole() runs that over a whole text and weighs the lines refused against the hosts found.
 * siteBehindProxy() undoes a proxy's host spelling and normalizes the result the same way. Nothing
 * is kept between calls.
 */
#include "filters/hostlist.h"

#include <QUrl>

#include <algorithm>
#include <array>

namespace HostList {

namespace {

// The carriage return counts as a blank because callers split text at the newline alone, so a line
// ending in CR LF still carries it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The addresses a hosts file sends its hosts to.
bool isSinkAddress(std::string_view word)
{
    static constexpr std::array<std::string_view, 5> sinks = {"0.0.0.0", "127.0.0.1", "::", "::1", "0"};
    return std::find(sinks.begin(), sinks.end(), word) != sinks.end();
}

// Names every hosts file has for the machine itself.
bool isLocalName(std::string_view host)
{
    static constexpr std::array<std::string_view, 6> names = {
        "localhost", "localhost.localdomain", "local", "broadcasthost", "ip6-localhost", "ip6-loopback"};
    return std::find(names.begin(), names.end(), host) != names.end();
}

// Four numbers of 0 to 255: lists name a few sites by their address.
bool isIPv4(const QString &host)
{
    const QList<QStringView> parts = QStringView(host).split(u'.');
    return parts.size() == 4 && std::all_of(parts.cbegin(), parts.cend(), [](QStringView part) {
        bool ok = false;
        // toUInt() gives 0 for text it can't read, which would pass the range test, so ok is
        // needed as well.
        return !part.isEmpty() && part.size() <= 3 && part.toUInt(&ok) <= 255 && ok;
    });
}

// Expects lower-case input: a capital letter is refused like any other foreign character.
bool validAscii(const QString &host)
{
    if (isIPv4(host))
        return true;
    // A name without a dot is refused, so a bare "com" can't enter a list and cover every site
    // below it.
    if (host.isEmpty() || host.size() > 253 || !host.contains(u'.'))
        return false;
    for (const QStringView label : QStringView(host).split(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        // An underscore is no part of a host name by the letter, but real
        // lists hold such hosts and browsers resolve them.
        for (const QChar c : label)
            if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_'))
                return false;
    }
    // All digits and dots: an address, not a name.
    return !std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

} // namespace

QString normalized(const QString &host)
{
    QString h = host.trimmed();
    if (h.endsWith(u'.'))
        h.chop(1);
    const QByteArray ace = QUrl::toAce(h, QUrl::AceTransitionalProcessing);
    if (ace.isEmpty())
        return {};
    const QString lower = QString::fromLatin1(ace).toLower();
    return validAscii(lower) ? lower : QString();
}

QString siteBehindProxy(const QString &host)
{
    // The proxy writes the site's dots as hyphens and its hyphens doubled.
    static const QString proxy = QStringLiteral(".translate.goog");
    if (!host.endsWith(proxy))
        return host;
    QString label = host.chopped(proxy.size());
    // The proxy's form has a single label before the suffix, so "a.b.translate.goog" comes back
    // unchanged.
    if (label.isEmpty() || label.contains(u'.'))
        return host;
    // Doubled hyphens are parked as a control character first, or the next step would turn them
    // into dots: "my--site-example-com" ends as "my-site.example.com".
    label.replace(QStringLiteral("--"), QStringLiteral("\x01"));
    label.replace(u'-', u'.');
    label.replace(u'\x01', u'-');
    const QString site = normalized(label);
    return site.isEmpty() ? host : site;
}

bool hostsOfLine(std::string_view line, std::vector<std::string> &hosts, QString *why)
{
    hosts.clear();
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        while (at < line.size() && isSpace(line[at]))
            ++at;
        std::size_t end = at;
        while (end < line.size() && !isSpace(line[end]))
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    if (words.empty())
        return true;
    // An address first, then its hosts; or one host alone.
    if (isSinkAddress(words.front()))
        words.erase(words.begin());
    else if (words.size() > 1) {
        *why = QStringLiteral("not an address and its hosts");
        return false;
    }
    for (const std::string_view word : words) {
        const QString host = normalized(QString::fromUtf8(word.data(), qsizetype(word.size())));
        // Tested before the empty check, since "localhost" has no dot, normalizes to nothing and
        // would otherwise fail the whole line.
        if (isLocalName(QString::fromUtf8(word.data(), qsizetype(word.size())).toLower().toStdString()))
            continue;
        if (host.isEmpty()) {
            *why = QStringLiteral("not a host name");
            // Hosts already taken from earlier words go too, so a refused line yields none.
            hosts.clear();
            return false;
        }
        hosts.push_back(host.toStdString());
    }
    return true;
}

bool readsWhole(std::string_view text, qsizetype *hosts, QString *why)
{
    qsizetype count = 0, leftOut = 0;
    QString firstWhy;
    std::vector<std::string> found;
    if (text.find('\0') != std::string_view::npos) {
        *why = QStringLiteral("it is not text");
        return false;
    }
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        QString lineWhy;
        if (hostsOfLine(line, found, &lineWhy)) {
            count += qsizetype(found.size());
        } else if (++leftOut == 1) {
            firstWhy = QStringLiteral("\"%1\": %2")
                           .arg(QString::fromUtf8(line.data(), qsizetype(std::min<std::size_t>(line.size(), 80))).trimmed(),
                                lineWhy);
        }
    }
    // Set before the checks below, so the caller gets the count even when they fail; a text with a
    // null character returns earlier and leaves it untouched.
    if (hosts)
        *hosts = count;
    if (count == 0) {
        *why = QStringLiteral("it holds no hosts");
        return false;
    }
    // Measured against hosts, not lines: with 250 hosts, 2 lines left out pass (200) and 3 fail
    // (300).
    if (leftOut * 100 > count) {
        *why = QStringLiteral("%1 of its lines are no hosts, such as %2").arg(leftOut).arg(firstWhy);
        return false;
    }
    return true;
}

} // namespace HostList

#include "places/typedaddress.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include <libpsl.h>

namespace {

// Loaded on the first call and held until the program ends, so the pointer is never freed here. It
// can be null, and then no label counts as a top-level domain.
const psl_ctx_t *publicSuffixes()
{
    // The system's list when there is one (it is newer), else the one built in.
    static const psl_ctx_t *const psl = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return psl;
}

bool isTopLevelDomain(const QString &label)
{
    const psl_ctx_t *psl = publicSuffixes();
    if (!psl || label.isEmpty())
        return false;
    // The list holds both forms of internationalised names; ask with both.
    const QByteArray unicode = QUrl::fromAce(label.toLatin1()).toLower().toUtf8();
    // Either conversion can come back empty for a label it cannot convert; the loop skips those
    // forms.
    const QByteArray ace = QUrl::toAce(label.toLower());
    // Without the "*" rule every unknown label would count as a suffix.
    for (const QByteArray &form : {label.toLower().toUtf8(), unicode, ace}) {
        if (!form.isEmpty() && psl_is_public_suffix2(psl, form.constData(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE))
            return true;
    }
    return false;
}

// A scheme the user means: one of letters before "//", or a known one
// ("localhost:8080" has none).
bool hasScheme(const QString &text)
{
    static const QStringList known{
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("ftp"),
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("mailto"), QStringLiteral("view-source"),
        QStringLiteral("qrc"), QStringLiteral("chrome")};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString scheme = text.left(colon).toLower();
    if (known.contains(scheme))
        return true;
    for (QChar c : scheme) {
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    }
    return QStringView(text).mid(colon + 1).startsWith(QLatin1String("//"));
}

// "javascript:" as the address parser sees it: tabs and line breaks inside
// left out, spaces and control characters before it too.
bool isScript(const QString &text)
{
    QString seen;
    for (QChar c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (seen.isEmpty() && c.unicode() <= 0x20)
            continue;
        seen += c;
        if (seen.size() == 11)
            break;
    }
    return seen.compare(QLatin1String("javascript:"), Qt::CaseInsensitive) == 0;
}

// A web scheme with a plain typo mended: "http;//", "https//", "http:/",
// "http:\\", "://" alone, "htp://". Anything else as typed.
QString mendedScheme(const QString &typed)
{
    if (typed.startsWith(QLatin1String("://")))
        return QStringLiteral("http") + typed;
    static const QRegularExpression start(QStringLiteral("^([A-Za-z]+)([:;]?)([/\\\\]*)"));
    const QRegularExpressionMatch match = start.match(typed);
    if (!match.hasMatch())
        return typed;
    static const QHash<QString, QString> meant{
        {QStringLiteral("http"), QStringLiteral("http")},    {QStringLiteral("https"), QStringLiteral("https")},
        {QStringLiteral("ftp"), QStringLiteral("ftp")},      {QStringLiteral("htp"), QStringLiteral("http")},
        {QStringLiteral("ttp"), QStringLiteral("http")},     {QStringLiteral("htttp"), QStringLiteral("http")},
        {QStringLiteral("hhttp"), QStringLiteral("http")},   {QStringLiteral("htps"), QStringLiteral("https")},
        {QStringLiteral("ttps"), QStringLiteral("https")},   {QStringLiteral("htttps"), QStringLiteral("https")},
        {QStringLiteral("hhttps"), QStringLiteral("https")}};
    const QString written = match.captured(1).toLower();
    const QString scheme = meant.value(written);
    const QString separator = match.captured(2);
    const QString slashes = match.captured(3);
    if (scheme.isEmpty() || (scheme == written && separator == QLatin1String(":") && slashes == QLatin1String("//")))
        return typed;
    // "http/x" and "http:x" may be meant otherwise: at least a separator
    // and a slash, or two slashes.
    if (slashes.isEmpty() || (separator.isEmpty() && slashes.size() < 2))
        return typed;
    return scheme + QStringLiteral("://") + typed.mid(match.capturedEnd());
}

// Full stops of other scripts and doubled dots, as a slip of the keyboard
// makes them.
QString mendedHost(QString host)
{
    for (QChar stop : {QChar(0x3002), QChar(0xFF0E), QChar(0xFF61)})
        host.replace(stop, QLatin1Char('.'));
    while (host.contains(QLatin1String("..")))
        host.replace(QLatin1String(".."), QLatin1String("."));
    return host;
}

// Where the host and port end: at the path, query or fragment.
qsizetype authorityEnd(const QString &text, qsizetype from)
{
    qsizetype end = text.size();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = text.indexOf(stop, from);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

bool isIPv4(const QString &host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || n < 0 || n > 255 || !part.front().isDigit())
            return false;
    }
    return true;
}

// "::1", "fe80::1" without brackets; a digit keeps words like "a::b" out.
bool isBareIPv6(const QString &text)
{
    if (text.count(QLatin1Char(':')) < 2)
        return false;
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80)
            digit = true;
        else if (!(c == QLatin1Char(':') || c == QLatin1Char('.') || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                   || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return digit && !QUrl(QStringLiteral("http://[%1]").arg(text)).host().isEmpty();
}

bool isPort(const QString &digits)
{
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return digits.toInt() <= 65535;
}

// Names that resolve on the user's own machine or network, never on the
// Internet (RFC 6761, RFC 6762, ".internal"), so not in the list of
// top-level domains.
bool isSpecialUse(const QString &name)
{
    static const QStringList last{QStringLiteral("localhost"), QStringLiteral("local"), QStringLiteral("test"),
                                  QStringLiteral("example"), QStringLiteral("internal")};
    return name == QLatin1String("localhost") || name == QLatin1String("home.arpa")
        || name.endsWith(QLatin1String(".home.arpa"))
        || (name.contains(QLatin1Char('.')) && last.contains(name.section(QLatin1Char('.'), -1)));
}

QUrl withScheme(const QString &address)
{
    static const QStringList web{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                 QStringLiteral("ws"), QStringLiteral("wss")};
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const bool isWeb = web.contains(address.left(colon).toLower());
    QString text = address;
    if (isWeb && QStringView(address).mid(colon).startsWith(QLatin1String("://"))) {
        const qsizetype start = colon + 3;
        const qsizetype end = authorityEnd(address, start);
        const QString authority = address.mid(start, end - start);
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        text = address.left(start) + authority.left(at + 1) + mendedHost(authority.mid(at + 1)) + address.mid(end);
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || (isWeb && url.host().isEmpty()))
        return {};
    return url;
}

QUrl withoutScheme(const QString &address)
{
    const qsizetype end = authorityEnd(address, 0);
    const QString authority = address.left(end);
    const QString rest = address.mid(end);
    for (QChar c : authority) {
        if (c.isSpace())
            return {};
    }
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at == 0)
        return {};   // "@name"
    const QString user = authority.left(std::max<qsizetype>(at, 0));
    const QString hostPort = mendedHost(authority.mid(at + 1));
    QString host = hostPort;
    QString port;
    bool ip = false;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {};
        const QString after = hostPort.mid(close + 1);
        if (!after.isEmpty() && (!after.startsWith(QLatin1Char(':')) || !isPort(after.mid(1))))
            return {};
        host = hostPort.left(close + 1);
        port = after.mid(1);
        ip = true;
    } else if (isBareIPv6(hostPort)) {
        host = QLatin1Char('[') + hostPort + QLatin1Char(']');
        ip = true;
    } else if (const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        // "a:b" is neither a scheme nor a port.
        port = hostPort.mid(colon + 1);
        if (!isPort(port))
            return {};
        host = hostPort.left(colon);
    }
    QString name = host.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        return {};
    const QUrl url(QStringLiteral("http://") + (at > 0 ? user + QLatin1Char('@') : QString()) + host
                       + (port.isEmpty() ? QString() : QLatin1Char(':') + port) + rest,
                   QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};

    ip = ip || isIPv4(name);
    // "12:30", "3.14", "1.2.3": numbers, not hosts.
    if (!ip && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == QLatin1Char('.') || c.isDigit(); }))
        return {};
    const bool dotted = name.contains(QLatin1Char('.'));
    const QString last = name.section(QLatin1Char('.'), -1);
    const bool never = last == QLatin1String("invalid");
    const bool path = rest.startsWith(QLatin1Char('/'));
    const bool spaced = std::any_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isSpace(); });
    // A password or a user name before a path is an address the user
    // meant; a user name alone before a host is an e-mail address.
    if (user.contains(QLatin1Char(':')) || (at > 0 && (!port.isEmpty() || !rest.isEmpty())))
        return url;
    if (at > 0 && !ip)
        return {};
    if (ip || name == QLatin1String("localhost")
        || (dotted && !never && (isSpecialUse(name) || isTopLevelDomain(last))))
        return url;
    if (never)
        return {};
    if (!port.isEmpty())
        return url;
    // "intranet/", "printer/page": a name on the user's network. With a
    // space in the path it is more likely words ("and/or what").
    if (!dotted && path && !spaced)
        return url;
    return {};
}

} // namespace

namespace TypedAddress {

namespace {

QUrl opened(const QString &typed)
{
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QUrl::fromLocalFile(QDir::homePath() + typed.mid(1));
    if (typed.startsWith(QLatin1Char('/'))) {
        // A path here is of this computer: "//x" is no other machine's.
        qsizetype slashes = 0;
        while (slashes + 1 < typed.size() && typed.at(slashes + 1) == QLatin1Char('/'))
            ++slashes;
        return QUrl::fromLocalFile(typed.mid(slashes));
    }
    const QString address = mendedScheme(typed);
    return hasScheme(address) ? withScheme(address) : withoutScheme(address);
}

} // namespace

QUrl addressFor(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || typed.startsWith(QLatin1Char('?')) || isScript(text))
        return {};
    // What cannot be an address is searched rather than opened as nothing.
    const QUrl url = opened(typed);
    return url.isValid() ? url : QUrl();
}

bool isSearch(const QString &text)
{
    return !text.trimmed().isEmpty() && addressFor(text).isEmpty();
}

QString name(Engine engine)
{
    switch (engine) {
    case Engine::Google: return QStringLiteral("Google");
    case Engine::Bing: return QStringLiteral("Bing");
    case Engine::DuckDuckGo: break;
    }
    return QStringLiteral("DuckDuckGo");
}

Engine fromName(const QString &name)
{
    for (Engine engine : {Engine::Google, Engine::Bing}) {
        // Qualified because the parameter hides the function of the same name.
        if (name.trimmed().compare(TypedAddress::name(engine), Qt::CaseInsensitive) == 0)
            return engine;
    }
    return Engine::DuckDuckGo;
}

// Trimmed again after the "?", so "? C++" becomes "q=C%2B%2B".
QUrl searchUrl(Engine engine, const QString &words)
{
    QString query = words.trimmed();
    if (query.startsWith(QLatin1Char('?')))
        query = query.mid(1).trimmed();
    QUrl url;
    switch (engine) {
    case Engine::Google: url = QUrl(QStringLiteral("https://www.google.com/search")); break;
    case Engine::Bing: url = QUrl(QStringLiteral("https://www.bing.com/search")); break;
    case Engine::DuckDuckGo: url = QUrl(QStringLiteral("https://duckduckgo.com/")); break;
    }
    // Encoded here: "+" and "&" in the words are words, not the query's syntax.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)), QUrl::StrictMode);
    return url;
}

}

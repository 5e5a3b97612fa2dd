/*
 * Sorts what was typed into address or search, and turns searches into an engine's query URL.
 * isSearch() runs its tests in order and returns at the first that settles the matter: scheme,
 * spaces, host syntax, port and finally the last label against the Public Suffix List. The engine
 * functions hold no state, and name() and fromName() must stay inverses since the name is also
 * what is kept.
 */
#include "places/typedaddress.h"

#include <QStringList>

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
        QStringLiteral("qrc"), QStringLiteral("chrome"), QStringLiteral("javascript")};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A colon at the very start leaves an empty scheme, which would pass the letter check below
    // and make "://x" an address.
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

} // namespace

namespace TypedAddress {

bool isSearch(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return false;
    if (typed.startsWith(QLatin1Char('?')))
        return true;
    if (hasScheme(typed))
        return false;
    for (QChar c : typed) {
        if (c.isSpace())
            return true;
    }
    // host[:port] before the path.
    qsizetype end = typed.size();
    // The earliest stop wins: in "example.org?q=a/b" the "?" at 11 ends the host, not the "/" at
    // 15.
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = typed.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    QString host = typed.left(end);
    bool port = false;
    // Taken before the port is split off, as the colons inside the brackets would be mistaken for
    // it.
    if (host.startsWith(QLatin1Char('['))) {
        // An IPv6 address.
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            return true;
        const QString after = host.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return true;
        return QUrl(QStringLiteral("http://") + typed).host().isEmpty();
    }
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString digits = host.mid(colon + 1);
        bool ok = false;
        const int number = digits.toInt(&ok);
        if (!ok || digits.isEmpty() || number < 0 || number > 65535 || !digits.front().isDigit())
            return true;   // "a:b" is neither a scheme nor a port
        port = true;
        host.truncate(colon);
    }
    // A fully qualified "example.org." would otherwise have an empty last label and be searched.
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isIPv4(host))
        return false;
    const QUrl url(QStringLiteral("http://") + host);
    if (!url.isValid() || url.host().isEmpty())
        return true;
    // An explicit port is enough: "myhost:8080" is opened, while "myhost" alone is searched for
    // want of a dot.
    if (port)
        return false;
    const qsizetype dot = host.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return true;
    // EncodeUnicode gives the host in ASCII form, which isTopLevelDomain() relies on when it
    // converts the label through Latin-1.
    return !isTopLevelDomain(url.host(QUrl::EncodeUnicode).section(QLatin1Char('.'), -1));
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

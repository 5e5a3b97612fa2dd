/*
 * Rewrites the query of search addresses so that they carry a fixed safe-search parameter, and
 * recognises YouTube's hosts by name. enforce() asks ruleFor() which engine's parameter an address
 * takes, and hands the address back unchanged when there is none. No state is kept between calls
 * except constants.
 */
#include "filters/safesearch.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

struct Rule {
    const char *name;
    const char *value;
};

// The parameter that an address's search takes, or none.
const Rule *ruleFor(const QUrl &url)
{
    // Static, because ruleFor() returns pointers to them.
    static const Rule google{"safe", "active"}, bing{"adlt", "strict"}, duckDuckGo{"kp", "1"};
    const QString host = url.host().toLower();
    const QString path = url.path();
    // google.com, www.google.co.uk, google.de, ...
    static const QRegularExpression googleHost(QStringLiteral("^(www\\.)?google\\.(com?\\.)?[a-z]{2,3}$"));
    if (googleHost.match(host).hasMatch() && (path == QLatin1String("/search") || path == QLatin1String("/images")))
        return &google;
    if ((host == QLatin1String("bing.com") || host == QLatin1String("www.bing.com"))
        && (path == QLatin1String("/search") || path.endsWith(QLatin1String("/search"))))
        return &bing;
    if ((host == QLatin1String("duckduckgo.com") || host.endsWith(QLatin1String(".duckduckgo.com")))
        && QUrlQuery(url).hasQueryItem(QStringLiteral("q")))
        return &duckDuckGo;
    return nullptr;
}

} // namespace

namespace SafeSearch {

QUrl enforce(const QUrl &url)
{
    const Rule *rule = ruleFor(url);
    if (!rule || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return url;
    const QString name = QString::fromLatin1(rule->name), value = QString::fromLatin1(rule->value);
    QUrlQuery query(url);
    const QStringList values = query.allQueryItemValues(name);
    // With safe=active&safe=off there are two values, so both are taken out and one is added.
    if (values.size() == 1 && values.first() == value)
        return url;
    query.removeAllQueryItems(name);
    query.addQueryItem(name, value);
    QUrl out = url;
    out.setQuery(query);
    return out;
}

bool isYouTube(const QString &host)
{
    const QString h = host.toLower();
    for (const char *domain : {"youtube.com", "youtube-nocookie.com", "youtubei.googleapis.com",
                               "youtube.googleapis.com"}) {
        const QLatin1String d(domain);
        // The dot makes m.youtube.com match but not notyoutube.com.
        if (h == d || h.endsWith(QLatin1Char('.') + d))
            return true;
    }
    return false;
}

}

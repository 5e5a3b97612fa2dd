// History of 100 000 pages: how long filling it takes, how long opening
// holds the calling thread and how long until the file is open, then the
// time of suggest() for typed starts of 1 to 3 letters, whole words and
// rare ones (the first call, median and worst of repeated calls), a sweep
// of words and one more letter, history() and one visit. Run as root with
// --cold, the system's file cache is dropped before opening and before each
// first call. Prints figures; judges nothing.
//   bench_places [--cold] [places.sqlite]
#include "places/places.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char *const Common[] = {
    "the", "of", "and", "to", "in", "for", "on", "with", "how", "what", "best", "new", "free", "online", "news",
    "church", "bible", "verses", "prayer", "jesus", "god", "love", "faith", "hope", "grace", "sermon", "hymns",
    "psalm", "gospel", "john", "matthew", "luke", "mark", "romans", "genesis", "exodus", "study", "daily",
    "devotional", "worship", "music", "songs", "lyrics", "video", "watch", "live", "stream", "weather", "forecast",
    "recipes", "chicken", "dinner", "easy", "quick", "home", "garden", "school", "homework", "math", "history",
    "science", "kids", "family", "children", "youth", "group", "camp", "summer", "winter", "christmas", "easter",
    "shop", "buy", "price", "sale", "deals", "books", "review", "reviews", "travel", "hotel", "flights", "map",
    "city", "county", "library", "hours", "jobs", "careers", "bank", "account", "login", "sign", "mail", "inbox",
    "calendar", "photos", "wiki", "wikipedia", "encyclopedia", "dictionary", "meaning", "definition", "translate",
    "english", "spanish", "german", "french", "sports", "football", "baseball", "scores", "team", "game", "games",
    "health", "doctor", "clinic", "insurance", "car", "cars", "repair", "parts", "software", "download", "linux",
    "windows", "update", "help", "support", "forum", "questions", "answers", "guide", "tutorial", "code", "python",
};
const char *const Tlds[] = {"com", "org", "net", "de", "co.uk", "io", "edu", "gov", "info", "ca"};
const char *const Syllables[] = {"ka", "lo", "mi", "ra", "ten", "vor", "bel", "zu", "qua", "dri", "sto", "phe",
                                 "mon", "gar", "lin", "tra", "we", "ho", "ny", "sel", "cor", "ax", "ju", "fen"};

struct Corpus
{
    QRandomGenerator random{20261215};
    QStringList rare;     // made-up words, most in a few pages
    QStringList hosts;

    Corpus()
    {
        for (int i = 0; i < 20000; ++i) {
            QString word;
            const int n = 2 + random.bounded(3);
            for (int s = 0; s < n; ++s)
                word += QLatin1String(Syllables[random.bounded(int(std::size(Syllables)))]);
            rare << word;
        }
        for (int i = 0; i < 3000; ++i) {
            QString host = random.bounded(3) == 0 ? QStringLiteral("www.") : QString();
            host += random.bounded(2) ? word() : word() + pickRare();
            host += QLatin1Char('.') + QLatin1String(Tlds[random.bounded(int(std::size(Tlds)))]);
            hosts << host;
        }
        hosts << QStringLiteral("www.google.com") << QStringLiteral("en.wikipedia.org") << QStringLiteral("www.youtube.com")
              << QStringLiteral("www.biblegateway.com") << QStringLiteral("github.com");
    }

    // Words by a rough Zipf: a few very common, a long tail.
    QString word()
    {
        const double u = random.generateDouble();
        const int index = int(std::pow(u, 2.5) * std::size(Common));
        return QLatin1String(Common[std::min<int>(index, int(std::size(Common)) - 1)]);
    }
    QString pickRare() { return rare[int(std::pow(random.generateDouble(), 1.5) * rare.size())]; }
    QString host()
    {
        // The five big sites take a fifth of all pages.
        if (random.bounded(5) == 0)
            return hosts[hosts.size() - 1 - random.bounded(5)];
        return hosts[int(std::pow(random.generateDouble(), 2) * (hosts.size() - 5))];
    }
    QString title()
    {
        QStringList words;
        const int n = 3 + random.bounded(6);
        for (int i = 0; i < n; ++i)
            words << (random.bounded(4) == 0 ? pickRare() : word());
        words[0][0] = words[0][0].toUpper();
        return words.join(QLatin1Char(' '));
    }
    QUrl url(int serial)
    {
        QString path;
        const int depth = 1 + random.bounded(3);
        for (int i = 0; i < depth; ++i)
            path += QLatin1Char('/') + (i + 1 == depth ? word() + QLatin1Char('-') + pickRare() : word());
        if (random.bounded(4) == 0)
            path += QStringLiteral("?id=%1").arg(serial);
        else
            path += QStringLiteral("-%1").arg(serial);
        const char *scheme = random.bounded(10) == 0 ? "http" : "https";
        return QUrl(QStringLiteral("%1://%2%3").arg(QLatin1String(scheme), host(), path));
    }
};

double ms(qint64 ns)
{
    return ns / 1e6;
}

bool cold = false;

// The system forgets what it cached of every file.
void dropCaches()
{
    if (!cold)
        return;
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly) || drop.write("3\n") != 2) {
        std::fprintf(stderr, "bench_places: --cold needs root to drop the caches\n");
        std::exit(1);
    }
}

// Resident memory of this process, in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    cold = arguments.removeAll(QStringLiteral("--cold")) > 0;
    // A file given that exists is used as it is, without filling it again.
    QTemporaryDir dir;
    const QString file = !arguments.isEmpty() ? arguments.first() : dir.filePath(QStringLiteral("places.sqlite"));
    const bool fill = !QFileInfo::exists(file);
    constexpr int Pages = Places::MaxPages;
    Corpus corpus;
    QList<QUrl> urls;
    QList<QString> titles;
    urls.reserve(Pages);
    for (int i = 0; i < Pages; ++i) {
        urls << corpus.url(i);
        titles << corpus.title();
    }

    QElapsedTimer timer;
    int visits = 0;
    if (fill) {
        Places places(file);
        timer.start();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < Pages; ++i) {
            // Visits over 90 days; some pages often, most once.
            const int times = corpus.random.bounded(10) == 0 ? 2 + corpus.random.bounded(15) : 1;
            for (int v = 0; v < times; ++v) {
                const QDateTime when = now.addSecs(-qint64(corpus.random.bounded(90 * 24 * 3600)));
                places.addVisit(urls[i], titles[i], corpus.random.bounded(8) == 0, when);
                ++visits;
            }
            if (i % 50 == 0)
                places.addBookmark(urls[i], titles[i]);
        }
        std::printf("fill: %d pages, %d visits, %d bookmarks in %.1f s (%.3f ms a visit)\n", Pages, visits, Pages / 50 + 1,
                    ms(timer.nsecsElapsed()) / 1000, ms(timer.nsecsElapsed()) / visits);
    }
    std::printf("file: %.1f MB\n", QFileInfo(file).size() / 1e6);

    dropCaches();
    const double before = residentMiB();
    timer.restart();
    // As the window opens it: expired and checked on a thread of its own.
    Places places(file, nullptr, true);
    std::printf("%s\nopen: %.2f ms on the calling thread", cold ? "the system's file cache dropped" : "file cached",
                ms(timer.nsecsElapsed()));
    if (!places.isOpen()) {
        QEventLoop loop;
        QObject::connect(&places, &Places::opened, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::printf(", %.1f ms until open (quick_check, expire, the ranking read), %.1f MiB more resident\n",
                ms(timer.nsecsElapsed()), residentMiB() - before);
    timer.restart();
    places.expire();
    std::printf("expire again: %.1f ms\n", ms(timer.nsecsElapsed()));
    std::printf("pages kept: %lld\n", qlonglong(places.history({}, Places::MaxPages + 1).size()));

    // A rare made-up word and a page's address, as someone would type them.
    const QString rareWord = corpus.rare[corpus.rare.size() - 7];
    const QString address = urls[4242].toString(QUrl::RemoveScheme).mid(2).remove(QStringLiteral("www.")).left(16);
    const QStringList typed{
        QStringLiteral("h"), QStringLiteral("w"), QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("x"),
        QStringLiteral("q"), QStringLiteral("ch"), QStringLiteral("bi"), QStringLiteral("ne"), QStringLiteral("zz"),
        QStringLiteral("chu"), QStringLiteral("bib"), QStringLiteral("new"), QStringLiteral("qua"), QStringLiteral("church"),
        QStringLiteral("bible verses"), QStringLiteral("news"), QStringLiteral("google wikipedia"), QStringLiteral("w b c"),
        rareWord, rareWord.left(5), address, QStringLiteral("zzqx"), QStringLiteral("prayer ") + rareWord.left(3)};
    std::printf("\nsuggest(typed, 8): the first call, then the median and worst of 31 more\n%-24s %8s %10s %10s %6s\n",
                "typed", "first", "median", "worst", "found");
    for (const QString &text : typed) {
        dropCaches();
        timer.restart();
        places.suggest(text);
        const qint64 first = timer.nsecsElapsed();
        QList<qint64> times;
        qsizetype found = 0;
        for (int i = 0; i < 31; ++i) {
            timer.restart();
            found = places.suggest(text).size();
            times << timer.nsecsElapsed();
        }
        std::sort(times.begin(), times.end());
        std::printf("%-24s %6.2f ms %7.2f ms %7.2f ms %6lld\n", qPrintable(QLatin1Char('"') + text + QLatin1Char('"')),
                    ms(first), ms(times[times.size() / 2]), ms(times.last()), qlonglong(found));
    }

    // Words and one letter more, as a user types on: the worst of each.
    std::printf("\nsuggest(words + one letter, 8), a to z, the first call after the cache was dropped:\n");
    for (const QString &words : {QStringLiteral("how to"), QStringLiteral("google"), QStringLiteral("bible verses"),
                                 QStringLiteral("church"), QStringLiteral("free online")}) {
        dropCaches();
        qint64 worst = 0, total = 0;
        QChar worstLetter;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            timer.restart();
            places.suggest(words + QLatin1Char(' ') + QLatin1Char(letter));
            const qint64 took = timer.nsecsElapsed();
            total += took;
            if (took > worst) {
                worst = took;
                worstLetter = QLatin1Char(letter);
            }
        }
        std::printf("\"%s ?\": worst %.2f ms (\"%s %c\"), mean %.2f ms\n", qPrintable(words), ms(worst), qPrintable(words),
                    worstLetter.toLatin1(), ms(total) / 26);
    }

    // A day on, the scores of many pages change: suggestions ask the file for those.
    timer.restart();
    places.expire(QDateTime::currentDateTimeUtc().addDays(1));
    std::printf("\nexpire a day later (scores of visits past an age limit): %.1f ms\n", ms(timer.nsecsElapsed()));
    const QStringList later{QStringLiteral("h"), QStringLiteral("google wikipedia"), QStringLiteral("how to e"),
                            QStringLiteral("free online r")};
    for (const QString &text : later) {
        dropCaches();
        timer.restart();
        places.suggest(text);
        std::printf("at once, \"%s\": %.2f ms the first call\n", qPrintable(text), ms(timer.nsecsElapsed()));
    }
    // Meanwhile the ranking in memory is read again.
    {
        QEventLoop rest;
        QTimer::singleShot(10000, &rest, &QEventLoop::quit);
        rest.exec();
    }
    for (const QString &text : later) {
        dropCaches();
        timer.restart();
        places.suggest(text);
        std::printf("10 s later, \"%s\": %.2f ms the first call\n", qPrintable(text), ms(timer.nsecsElapsed()));
    }

    std::printf("\n");
    for (const QString &words : {QString(), QStringLiteral("bible"), QStringLiteral("church prayer"), QStringLiteral("zzqx")}) {
        QList<qint64> times;
        qsizetype found = 0;
        for (int i = 0; i < 11; ++i) {
            timer.restart();
            found = places.history(words, 1000).size();
            times << timer.nsecsElapsed();
        }
        std::sort(times.begin(), times.end());
        std::printf("history(\"%s\", 1000): median %.2f ms, worst %.2f ms, %lld pages\n", qPrintable(words),
                    ms(times[times.size() / 2]), ms(times.last()), qlonglong(found));
    }

    constexpr int Visits = 500;
    timer.restart();
    for (int i = 0; i < Visits; ++i)
        places.addVisit(i % 2 ? urls[i * 97] : corpus.url(Pages + i), corpus.title(), false);
    std::printf("addVisit: %.3f ms a call (%d calls, half to pages already kept)\n", ms(timer.nsecsElapsed()) / Visits, Visits);
    return 0;
}

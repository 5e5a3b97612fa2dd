// The filter engine on the installed lists: how long reading EasyList,
// EasyPrivacy and the malicious URL list takes, how much memory the engine
// holds, and the time per request over bench/filters-corpus.txt (made by
// bench/make-filters-corpus.py), as median and 99th percentile; the same for
// the shipped lists of sites by kind, the bytes their host sets take and a
// host's look-up in them; then the index file of them all, its size, read
// back in new processes, each as at a real start.
//
//   bench_filters             everything
//   bench_filters --starts N  only the index read, in N new processes
#include "filters/blocklists.h"
#include "filters/filterengine.h"
#include "filters/hostlist.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The lists of sites for adults and gambling sites, as the program ships them.
const QString SiteLists = QStringLiteral(ORVEXA_SOURCE_DIR "/lists/sites");

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct Case {
    RequestType type;
    std::string page, request;
};

std::vector<Case> readCorpus()
{
    std::vector<Case> cases;
    QFile corpusFile(QStringLiteral(ORVEXA_SOURCE_DIR "/bench/filters-corpus.txt"));
    if (!corpusFile.open(QIODevice::ReadOnly))
        return cases;
    while (!corpusFile.atEnd()) {
        const QList<QByteArray> fields = corpusFile.readLine().trimmed().split('\t');
        if (fields.size() != 3)
            continue;
        if (const auto type = requestTypeNamed(std::string_view(fields[0].constData(), std::size_t(fields[0].size()))))
            cases.push_back({*type, fields[1].toStdString(), fields[2].toStdString()});
    }
    return cases;
}

// In a new process: read the index as the browser does at its start, then
// the first requests, whose first touches of the engine a lazy read would
// only have put off. Prints "read-ms first-ms taken".
int readIndexOnce(const char *index)
{
    const std::vector<Case> cases = readCorpus();
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<BlockLists> loaded = BlockLists::load(BlockLists::standardFolder(), QString::fromLocal8Bit(index), SiteLists);
    const double readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    for (std::size_t i = 0; i < cases.size() && i < 200; ++i) {
        loaded->ads().match(cases[i].page, cases[i].request, cases[i].type);
        loaded->malware().match(cases[i].page, cases[i].request, cases[i].type);
    }
    const double firstMs = timer.nsecsElapsed() / 1e6;
    std::printf("%.3f %.3f %d\n", readMs, firstMs, loaded->fromIndex() ? 1 : 0);
    if (!loaded->fromIndex())
        std::fprintf(stderr, "index not taken: %s\n", qPrintable(loaded->indexProblem()));
    return 0;
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The index read in `runs` new processes of this program, with the file in
// the page cache, as at an ordinary start.
void timeStarts(const QString &index, int runs)
{
    {
        QFile warm(index);
        warm.open(QIODevice::ReadOnly);
        warm.readAll();
    }
    // popen's shell would be /proc/self/exe to the child.
    const std::string self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdString();
    std::vector<double> reads, firsts;
    int taken = 0;
    for (int i = 0; i < runs; ++i) {
        const std::string command = "'" + self + "' --read-index '" + index.toStdString() + "'";
        FILE *child = popen(command.c_str(), "r");
        double readMs = 0, firstMs = 0;
        int fromIndex = 0;
        if (!child || std::fscanf(child, "%lf %lf %d", &readMs, &firstMs, &fromIndex) != 3) {
            std::printf("a start did not report\n");
            if (child)
                pclose(child);
            continue;
        }
        pclose(child);
        reads.push_back(readMs);
        firsts.push_back(firstMs);
        taken += fromIndex;
    }
    if (reads.empty())
        return;
    std::printf("index read at start, %zu new processes (%d took it): median %.1f ms, %.1f to %.1f (goal 20 ms)\n",
                reads.size(), taken, medianOf(reads), *std::min_element(reads.begin(), reads.end()),
                *std::max_element(reads.begin(), reads.end()));
    std::printf("then the first 200 requests: median %.2f ms, %.2f to %.2f\n", medianOf(firsts),
                *std::min_element(firsts.begin(), firsts.end()), *std::max_element(firsts.begin(), firsts.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--read-index")
        return readIndexOnce(argv[2]);
    const QStringList paths = FilterEngine::standardListPaths();
    for (const QString &path : paths) {
        if (!QFile::exists(path)) {
            std::printf("%s is missing: install webext-ublock-origin-chromium\n", qPrintable(path));
            return 1;
        }
    }
    int startsOnly = 0;
    if (argc == 3 && std::string_view(argv[1]) == "--starts")
        startsOnly = std::max(1, std::atoi(argv[2]));
    constexpr int Starts = 15;
    if (startsOnly) {
        QTemporaryDir dir;
        const QString index = dir.filePath(QStringLiteral("index.bin"));
        BlockLists::load(BlockLists::standardFolder(), index, SiteLists);
        std::printf("index %.1f MB\n", QFileInfo(index).size() / 1048576.0);
        timeStarts(index, startsOnly);
        return 0;
    }

    // Read the files first so that parsing is timed, not the disk.
    std::vector<QByteArray> texts;
    for (const QString &path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        texts.push_back(file.readAll());
    }

    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    auto *engine = new FilterEngine;
    for (int i = 0; i < paths.size(); ++i) {
        QElapsedTimer one;
        one.start();
        const ListStats stats = engine->addList(paths[i], std::string_view(texts[i].constData(), texts[i].size()));
        std::printf("%s: %d request filters, %d hiding rules, %d skipped, parsed in %.1f ms\n",
                    qPrintable(paths[i].section(QLatin1Char('/'), -1)), stats.requestFilters, stats.hidingRules,
                    stats.skipped, one.nsecsElapsed() / 1e6);
        for (auto it = stats.skippedWhy.begin(); it != stats.skippedWhy.end(); ++it)
            std::printf("    skipped %5d  %s\n", it.value(), qPrintable(it.key()));
    }
    // The first match builds the indexes: part of getting ready.
    engine->match(std::string_view("https://example.com/"), std::string_view("https://example.com/"),
                  RequestType::Script);
    const double parseMs = timer.nsecsElapsed() / 1e6;
    const long after = residentKb();
    std::printf("all three lists parsed and indexed: %.1f ms (goal 300 ms)\n", parseMs);
    std::printf("memory: VmRSS %ld kB before, %ld kB after: %.1f MB held (goal 20 MB)\n", before, after,
                (after - before) / 1024.0);

    const std::vector<Case> cases = readCorpus();
    if (cases.empty()) {
        std::printf("cannot read %s\n", ORVEXA_SOURCE_DIR "/bench/filters-corpus.txt");
        return 1;
    }

    int blocked = 0, allowedByException = 0;
    for (const Case &c : cases) { // warm-up, and the tally
        const MatchResult r = engine->match(c.page, c.request, c.type);
        blocked += r.blocked;
        allowedByException += !r.blocked && !r.filter.empty();
    }
    constexpr int Rounds = 5;
    std::vector<double> micros;
    micros.reserve(cases.size() * Rounds);
    for (int round = 0; round < Rounds; ++round) {
        for (const Case &c : cases) {
            const auto start = std::chrono::steady_clock::now();
            const MatchResult r = engine->match(c.page, c.request, c.type);
            const auto end = std::chrono::steady_clock::now();
            (void)r;
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::size_t(q * double(micros.size() - 1))]; };
    std::printf("%zu requests (%d blocked, %d allowed by an exception), %d rounds\n", cases.size(), blocked,
                allowedByException, Rounds);
    std::printf("per request: median %.2f us (goal 1), 99th percentile %.2f us (goal 20), max %.1f us\n", at(0.5),
                at(0.99), micros.back());
    delete engine;

    // The lists of sites by kind, and a host's look-up in them for each
    // request of the corpus and for listed hosts.
    {
        const long beforeSites = residentKb();
        QElapsedTimer sitesTimer;
        sitesTimer.start();
        const std::unique_ptr<BlockLists> sites = BlockLists::load(QStringLiteral("/nonexistent"), QString(), SiteLists);
        const QUrl first = QUrl(QStringLiteral("https://www.007angels.com/"));
        sites->siteKind(first); // builds the indexes
        const double sitesMs = sitesTimer.nsecsElapsed() / 1e6;
        int hosts = 0, skipped = 0;
        for (const ListStats &stats : sites->listStats()) {
            hosts += stats.requestFilters;
            skipped += stats.skipped;
        }
        std::printf("lists of sites: %d hosts (%d lines left out), parsed and indexed in %.1f ms, %.1f MB held\n",
                    hosts, skipped, sitesMs, (residentKb() - beforeSites) / 1024.0);
        std::printf("host sets: %zu + %zu hosts, %zu bytes\n", sites->adultSites().size(),
                    sites->gamblingSites().size(), sites->adultSites().byteSize() + sites->gamblingSites().byteSize());
        // What a newer copy costs besides: it is read whole once before it is
        // taken, by the updater and again by the blocker.
        QElapsedTimer wholeTimer;
        qsizetype wholeHosts = 0;
        double wholeMs = 0;
        for (const char *name : {"adult-hosts", "gambling-hosts"}) {
            QFile file(SiteLists + QLatin1Char('/') + QLatin1String(name));
            file.open(QIODevice::ReadOnly);
            const QByteArray text = file.readAll();
            wholeTimer.start();
            qsizetype count = 0;
            QString why;
            HostList::readsWhole(std::string_view(text.constData(), std::size_t(text.size())), &count, &why);
            wholeMs += wholeTimer.nsecsElapsed() / 1e6;
            wholeHosts += count;
        }
        std::printf("lists of sites read whole (as a newer copy is checked): %lld hosts in %.1f ms\n",
                    static_cast<long long>(wholeHosts), wholeMs);
        std::vector<QUrl> urls;
        for (const Case &c : cases)
            urls.push_back(QUrl(QString::fromStdString(c.request)));
        for (const char *listed : {"https://www.007angels.com/x", "http://videos.gambling.com/"})
            urls.insert(urls.end(), 1000, QUrl(QString::fromLatin1(listed)));
        std::vector<double> lookups;
        int listed = 0;
        for (int round = 0; round < Rounds; ++round) {
            for (const QUrl &url : urls) {
                const auto start = std::chrono::steady_clock::now();
                const bool closed = sites->siteKind(url) != BlockLists::SiteKind::Other;
                const auto end = std::chrono::steady_clock::now();
                listed += closed;
                lookups.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        }
        std::sort(lookups.begin(), lookups.end());
        std::printf("host look-up: %zu addresses (%d listed), median %.2f us (goal 1), 99th percentile %.2f us\n",
                    urls.size(), listed / Rounds, lookups[lookups.size() / 2],
                    lookups[std::size_t(0.99 * double(lookups.size() - 1))]);
    }

    // The index file: made once from the lists, then read at each start.
    QTemporaryDir dir;
    const QString index = dir.filePath(QStringLiteral("index.bin"));
    timer.restart();
    BlockLists::load(BlockLists::standardFolder(), index, SiteLists);
    std::printf("lists parsed and index written: %.1f ms, index %lld bytes (%.1f MB)\n", timer.nsecsElapsed() / 1e6,
                static_cast<long long>(QFileInfo(index).size()), QFileInfo(index).size() / 1048576.0);
    {
        QFile warm(index); // timed from the page cache, as at a normal start
        warm.open(QIODevice::ReadOnly);
        warm.readAll();
    }
    const long beforeIndex = residentKb();
    timer.restart();
    const std::unique_ptr<BlockLists> loaded = BlockLists::load(BlockLists::standardFolder(), index, SiteLists);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const long afterIndex = residentKb();
    std::printf("index read again in this process: %.1f ms, %s; %.1f MB held\n", loadMs,
                loaded->fromIndex() ? "taken" : qPrintable(QStringLiteral("not taken: ") + loaded->indexProblem()),
                (afterIndex - beforeIndex) / 1024.0);
    int sameBlocked = 0;
    for (const Case &c : cases)
        sameBlocked += loaded->ads().match(c.page, c.request, c.type).blocked
                       || loaded->malware().match(c.page, c.request, c.type).blocked;
    std::printf("from the index: %d of the corpus blocked (%d from the lists)\n", sameBlocked, blocked);
    timeStarts(index, Starts);
    return 0;
}

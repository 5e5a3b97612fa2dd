// The phrase lists' engine on the compiled lists: load time, the median and
// 99th percentile judge time for 100 kB and 1 MB of ordinary English text
// (the licence texts every Debian system has, repeated), and every chapter
// of the King James Bible (Debian's bible-kjv) judged as a page: how many
// exceed the family levels' 50, 100 and 160, and the three highest with
// their phrases.
//
//   bench_phrases [PHRASES.DAT]
#include "phrases/phraselists.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

// The flush puts each line out at once, even into a pipe, so a long step that follows doesn't hold
// back results already measured.
void say(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// The resident size in kB, or -1 when the status file can't be opened or has no such line. For
// "VmRSS:   5120 kB" the six characters of the label are cut, the blanks trimmed and the first
// field, 5120, taken.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so a loop that asks atEnd() could stop before the
    // first line; readAll() reads until nothing more comes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// What malloc hands out, from its arenas and as mappings of their own.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are not in uordblks, so both counts are needed.
    return info.uordblks + info.hblkhd;
}

// Takes its own copy to sort, so the caller's order stays. The values must not be empty, or size()
// - 1 wraps round.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The nearest rank: p 0.5 of 5 values gives index 2, the middle one; p 0.99 of 200 gives 197,
    // the third highest; p 0.99 of 50 gives 49, simply the slowest.
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// The size counts UTF-16 units, not bytes. Licences that can't be opened are passed over, so the
// text depends on what the system has installed.
QString ordinaryEnglish(qsizetype size)
{
    QString texts;
    const QDir licences(QStringLiteral("/usr/share/common-licenses"));
    for (const char *name : {"GPL-3", "GPL-2", "LGPL-3", "LGPL-2.1", "Apache-2.0", "Artistic", "MPL-2.0", "GFDL-1.3",
                             "CC0-1.0"}) {
        QFile file(licences.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::ReadOnly))
            texts += QString::fromUtf8(file.readAll());
    }
    // With nothing to append, the loop below would never reach the size and never end.
    if (texts.isEmpty())
        return {};
    QString out;
    while (out.size() < size)
        out += texts;
    out.truncate(size);
    return out;
}

// Needs at least one run, as percentile() can't take an empty list.
void timeJudge(const PhraseLists &lists, const QString &label, const QString &text, int runs)
{
    std::vector<double> ms;
    int score = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const PhraseLists::Verdict verdict = lists.judge(text, u"");
        // The clock is read while the verdict still exists, so freeing it is not part of the time.
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        score = verdict.score;
    }
    say(QStringLiteral("judge %1: median %2 ms, p99 %3 ms over %4 runs (score %5)")
            .arg(label)
            .arg(percentile(ms, 0.5), 0, 'f', 3)
            .arg(percentile(ms, 0.99), 0, 'f', 3)
            .arg(runs)
            .arg(score));
}

// The verdict stays at its default until main() judges the text; the counts and the sort there
// rely on it.
struct Chapter
{
    QString name;
    QString text;
    PhraseLists::Verdict verdict;
};

// The whole Bible as bible-kjv prints it: "Book N" over each chapter, then
// its verses, each on one line.
std::vector<Chapter> kingJamesChapters(QString *why)
{
    const QString bible = QStandardPaths::findExecutable(QStringLiteral("bible"));
    if (bible.isEmpty()) {
        *why = QStringLiteral("no bible program (Debian's bible-kjv; scripts/install-deps.sh installs it)");
        // An empty result means failure, with the reason left in why for main() to print.
        return {};
    }
    QProcess process;
    process.start(bible, {QStringLiteral("-l100000"), QStringLiteral("gen1-rev22")});
    // The child meets end of file on its standard input, so it can't sit waiting for typed input.
    process.closeWriteChannel();
    // False both when the program didn't start and when 120 seconds ran out; on return QProcess's
    // destructor kills a child still running.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *why = QStringLiteral("bible failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    // The whole line must match: "1 Samuel 3" does, with its leading digit, while a line with a
    // colon or full stop doesn't.
    static const QRegularExpression heading(QStringLiteral("^([1-3]?[A-Za-z ]+) ([0-9]+)$"));
    std::vector<Chapter> chapters;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = heading.match(line);
        if (match.hasMatch()) {
            chapters.push_back({line, {}, {}});
            continue;
        }
        // Lines before the first heading belong to no chapter and are dropped. The line break
        // added keeps the last word of one verse apart from the first of the next.
        if (!chapters.empty() && !line.trimmed().isEmpty())
            chapters.back().text += line.trimmed() + u'\n';
    }
    return chapters;
}

}

int main(int argc, char *argv[])
{
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORVEXA_PHRASE_FILE);
    std::vector<double> loads;
    std::shared_ptr<const PhraseLists> lists;
    const long before = residentKb();
    long held = 0;
    std::size_t heapBefore = 0;
    std::size_t heapHeld = 0;
    for (int i = 0; i < 5; ++i) {
        // The old lists go before the new ones load, so two copies are never held at once and the
        // heap count taken on the second load starts without them.
        lists.reset();
        // On the second load: the first also makes what is made once for
        // every load (Qt's and the language guess's tables).
        if (i == 1)
            heapBefore = heapInUse();
        QString why;
        QElapsedTimer timer;
        timer.start();
        lists = PhraseLists::load(file, &why);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!lists) {
            say(QStringLiteral("cannot load the phrase lists: %1").arg(why));
            return 1;
        }
        if (i == 0) {
            // Without the trim, freed pages that malloc keeps would count as held by the lists.
            malloc_trim(0); // what the load used for a while and gave back
            held = residentKb() - before;
        } else if (i == 1) {
            heapHeld = heapInUse() - heapBefore; // what malloc still hands out for it
        }
    }
    say(QStringLiteral("load %1: median %2 ms over 5 loads, %3 phrases, %4 kB held (VmRSS)")
            .arg(file)
            .arg(percentile(loads, 0.5), 0, 'f', 1)
            .arg(lists->phraseCount())
            .arg(held));
    const PhraseLists::Footprint f = lists->footprint();
    const auto kb = [](std::size_t bytes) { return QString::number(double(bytes) / 1024, 'f', 1); };
    say(QStringLiteral("held: %1 bytes on the heap (malloc's count); %2 kB by part: matcher tables %3 kB,"
                       " states %4 kB, edges %5 kB, outputs %6 kB; phrase texts %7 kB, phrases %8 kB,"
                       " parts %9 kB, lists %10 kB")
            .arg(heapHeld)
            .arg(kb(f.total()), kb(f.tables), kb(f.states), kb(f.edges), kb(f.outputs), kb(f.texts), kb(f.phrases),
                 kb(f.parts), kb(f.lists)));

    const QString english100k = ordinaryEnglish(100 * 1024);
    const QString english1m = ordinaryEnglish(1024 * 1024);
    // Both texts come from the same files, so checking one covers the other.
    if (english100k.isEmpty()) {
        say(QStringLiteral("no licence texts in /usr/share/common-licenses to judge"));
        return 1;
    }
    timeJudge(*lists, QStringLiteral("100 kB of English"), english100k, 200);
    timeJudge(*lists, QStringLiteral("1 MB of English"), english1m, 50);

    QString why;
    std::vector<Chapter> chapters = kingJamesChapters(&why);
    if (chapters.empty()) {
        say(QStringLiteral("King James Bible: %1").arg(why));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    for (Chapter &chapter : chapters)
        chapter.verdict = lists->judge(chapter.text, u"");
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    // Strictly above the limit: a score of exactly 50 is not counted as over 50.
    const auto over = [&](int limit) {
        return std::count_if(chapters.begin(), chapters.end(), [&](const Chapter &c) { return c.verdict.score > limit; });
    };
    const auto notEnglish = std::count_if(chapters.begin(), chapters.end(),
                                          [](const Chapter &c) { return c.verdict.language != u"en"; });
    say(QStringLiteral("King James Bible: %1 chapters judged in %2 ms; over 50: %3, over 100: %4, over 160: %5;"
                       " not told English: %6")
            .arg(chapters.size())
            .arg(totalMs, 0, 'f', 1)
            .arg(over(50))
            .arg(over(100))
            .arg(over(160))
            .arg(notEnglish));
    // Highest score first. The chapters lose their Bible order here, and those with equal scores
    // come in no fixed order.
    std::sort(chapters.begin(), chapters.end(),
              [](const Chapter &a, const Chapter &b) { return a.verdict.score > b.verdict.score; });
    // The type is spelled out because the plain 3 is an int and std::min needs both arguments
    // alike; the minimum guards against fewer than three chapters.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, chapters.size()); ++i) {
        const Chapter &c = chapters[i];
        QStringList hits;
        for (const PhraseLists::Hit &hit : c.verdict.hits)
            hits << QStringLiteral("%1 %2").arg(hit.phrase).arg(hit.weight);
        say(QStringLiteral("  %1: %2 (%3)").arg(c.name).arg(c.verdict.score).arg(hits.join(u", ")));
    }
    return 0;
}

// make-phrases MANIFEST PHRASELISTS OUTPUT [SOURCE]: compiles the phrase
// lists a manifest names (lists/phrases/manifest), read from e2guardian's
// phraselists folder, into the program's phrase file (phrases/phrasefile.h).
// Says every line it leaves out and why; fails when a listed file cannot be
// read, so that a build never ships lists with a part missing.

#include "phrases/listsource.h"
#include "phrases/phrasefile.h"

#include <QCoreApplication>
#include <QHash>
#include <QSaveFile>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
}

int fail(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("make-phrases: %1\n").arg(text)), stderr);
    return 1;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return fail(QStringLiteral("usage: make-phrases MANIFEST PHRASELISTS OUTPUT [SOURCE]"));
    const QString manifest = args[1];
    const QString root = args[2];
    const QString output = args[3];

    QList<ListSource::ListFile> files;
    QString why;
    if (!ListSource::readManifest(manifest, &files, &why))
        return fail(why);

    PhraseFile::Content content;
    content.source = args.size() == 5 ? args[4] : root;
    QHash<QString, int> listIndex;
    // Each phrase once a list: the one read in the file's first encoding
    // (a page is read as Unicode, and the lists' copies in other encodings
    // were for pages sent in those), else the first listed.
    QHash<QString, std::pair<qsizetype, ListSource::Phrase>> known; // list and parts -> entry
    QList<ListSource::Skipped> skipped;
    int duplicates = 0;
    QStringList weightClashes;
    for (const ListSource::ListFile &file : std::as_const(files)) {
        auto index = listIndex.constFind(file.list);
        if (index == listIndex.constEnd()) {
            index = listIndex.insert(file.list, int(content.lists.size()));
            content.lists.append({file.list, file.language});
        } else if (content.lists[*index].language != file.language) {
            return fail(QStringLiteral("%1 is given two languages in %2").arg(file.list, manifest));
        }
        QList<ListSource::Phrase> phrases;
        if (!ListSource::readList(root, file, &phrases, &skipped, &why))
            return fail(why);
        int added = 0;
        for (const ListSource::Phrase &phrase : std::as_const(phrases)) {
            const QString key = file.list + u'\t' + phrase.parts.join(u'\t');
            const auto kept = known.constFind(key);
            if (kept == known.constEnd()) {
                known.insert(key, {content.entries.size(), phrase});
                content.entries.append({*index, phrase.weight, phrase.parts});
                ++added;
                continue;
            }
            ++duplicates;
            const ListSource::Phrase &first = kept->second;
            if (first.weight == phrase.weight)
                continue;
            const bool replace = phrase.encoding < first.encoding;
            const ListSource::Phrase &taken = replace ? phrase : first;
            const ListSource::Phrase &dropped = replace ? first : phrase;
            weightClashes << QStringLiteral("  %1 in %2 with %3 (%4), kept; %5 (%6) left out")
                                 .arg(u'<' + phrase.parts.join(QStringLiteral(">,<")) + u'>', file.list)
                                 .arg(taken.weight)
                                 .arg(taken.where)
                                 .arg(dropped.weight)
                                 .arg(dropped.where);
            if (replace) {
                content.entries[kept->first].weight = phrase.weight;
                known[key].second = phrase;
            }
        }
        say(QStringLiteral("%1 (%2): %3 phrases from %4").arg(file.list, file.language).arg(added).arg(file.path));
    }
    for (const ListSource::Skipped &line : std::as_const(skipped))
        say(QStringLiteral("  left out %1:%2: %3").arg(line.file).arg(line.line).arg(line.why));
    if (!weightClashes.isEmpty())
        say(QStringLiteral("Listed twice with two weights:\n") + weightClashes.join(u'\n'));
    say(QStringLiteral("%1 phrases in %2 lists; %3 lines left out; %4 phrases listed twice, kept once")
            .arg(content.entries.size())
            .arg(content.lists.size())
            .arg(skipped.size())
            .arg(duplicates));
    if (content.entries.isEmpty())
        return fail(QStringLiteral("no phrase read"));

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(PhraseFile::write(content)) < 0 || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(output, out.errorString()));
    return 0;
}

#pragma once

// Reading weighted phrase lists as e2guardian writes them, for make-phrases:
//
//   # a comment
//   <phrase><weight>            counts when the phrase occurs
//   <one>,<two>,<three><weight> counts when all of them occur
//   < word ><weight>            a space inside the brackets: a word boundary
//   .Include</etc/e2guardian/lists/phraselists/x/y>
//
// Text after the weight's bracket is a comment (the lists write some
// without a #). A line that is none of these is left out, with why.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ListSource {

struct Phrase
{
    QStringList parts; // PhraseFile::normalizedPart()
    int weight = 0;
    int encoding = 0; // which of the file's encodings its line was read in
    QString where;    // file:line
};

// A line left out, where and why.
struct Skipped
{
    QString file;
    int line = 0;
    QString why;
};

// One line of a manifest: which list a file fills, for which language, in
// which encodings it is written.
struct ListFile
{
    QString list;
    QString language;
    QStringList encodings;
    QString path; // under the phrase lists' folder
};

bool readManifest(const QString &manifest, QList<ListFile> *files, QString *why);

enum class LineKind { Blank, Phrase, Include, Bad };

// One decoded line. Phrase fills phrase; Include fills include with the
// path as written; Bad fills why.
LineKind parseLine(QStringView line, Phrase *phrase, QString *include, QString *why);

// The line in the first of the encodings that decodes it cleanly: by
// iconv, with nothing dropped, and into text without control characters or
// half-width katakana (what a Japanese text in another of its encodings
// turns into); encoding, when asked, is its index. False when none does.
bool decodeLine(const QByteArray &line, const QStringList &encodings, QString *text, int *encoding = nullptr);

// Every phrase of the file, following its includes inside root. A file
// that cannot be read at all is false with why; lines it cannot take are
// added to skipped.
bool readList(const QString &root, const ListFile &file, QList<Phrase> *phrases, QList<Skipped> *skipped,
              QString *why);

}

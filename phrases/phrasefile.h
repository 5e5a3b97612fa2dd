#pragma once

// The compiled phrase file (phrases.dat) that make-phrases writes at build
// time and PhraseLists reads: UTF-8 text, one record a line, fields split by
// tabs, under a header that names the form and carries the SHA-256 of what
// follows it, so that a file cut short or changed on disk is refused whole
// rather than read in part:
//
//   orvexa-phrases 1
//   sha256 <64 hex digits of the rest of the file>
//   source <where the lists come from>
//   list <name> <language: ISO 639-1, or * for every language>
//   phrase <list's index> <weight> <part> [<part>...]
//   end <number of phrase lines>
//
// A part keeps one leading and one trailing space where the list writes
// them: a part that must begin a word, end one, or both.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace PhraseFile {

struct List
{
    QString name;     // "pornography/english"
    QString language; // "en", or "*"
};

struct Entry
{
    int list = 0;
    int weight = 0;
    QStringList parts; // all must occur for the weight to count
};

struct Content
{
    QString source;
    QList<List> lists;
    QList<Entry> entries;
};

QByteArray write(const Content &content);

// False with why, naming the line, when the data is not a whole phrase file.
bool read(const QByteArray &data, Content *content, QString *why);

// A part as the file keeps it: runs of white space as one space, and a
// part of nothing but space is no part (empty).
QString normalizedPart(QStringView part);

}

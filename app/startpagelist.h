#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The start page list: one entry per line of a text file in the Windows-1252
// code page. A line ends at a carriage return, and a line feed right after it
// belongs to the same line end; a line feed anywhere else is part of the
// line. Lines are kept whole, blanks included; the last line counts with or
// without a line end.
class StartPageList
{
public:
    StartPageList() = default;
    explicit StartPageList(QByteArray bytes);

    // A missing or unreadable file gives an empty list, and so does
    // anything but a regular file (a FIFO, a device, a folder), which is
    // never read: start-up neither waits on it nor reads it without end.
    // At most MaxBytes are read; past them the rest of the file counts as
    // absent, and the line cut short there with it.
    static StartPageList load(const QString &path);
    // The engine takes no address longer than 2 MiB, so a list longer than
    // this has nothing more to offer.
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;

    // The list from the bytes read from the start of a file; when the file
    // went on past them, the last line, cut short, is left out.
    static StartPageList fromStart(QByteArray bytes, bool fileGoesOn);

    qsizetype size() const { return qsizetype(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    QString entry(qsizetype index) const;
    QStringList entries() const;

    // The index that a draw r in [0, 1) picks among n entries:
    // floor(n * r) in double precision, kept inside 0 .. n - 1.
    static qsizetype pickIndex(qsizetype n, float r);

private:
    // Only line positions are kept; an entry is decoded when it is asked
    // for, so a huge file costs one pass and no copy per line.
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_ends;
};

// Windows-1252 bytes to text, every byte to one character.
QString fromWindows1252(QByteArrayView bytes);

// A single-precision draw in [0, 1) from a generator seeded with the time of
// day.
std::function<float()> timeOfDayRandom();

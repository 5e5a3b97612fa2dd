// libFuzzer target for the user's own words file: any bytes read as the
// file, every word read acceptable, and (for one input in four) a word
// added to the file keeping the rest of it byte for byte. Built by
// -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh builds and runs it.
//
// Input: one byte (a multiple of 4: add a word too), then the file. Only
// one in four adds: each read takes a buffer of the most it reads, which
// costs the sanitizers far more than the words do.
#include "fuzzcheck.h"
#include "spelling/personalwords.h"

#include "memoryfile.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const MemoryFile file(bytes);
    const QStringList words = PersonalWords::read(file.path());
    for (const QString &word : words)
        check(PersonalWords::acceptable(word), "a word read that the list cannot hold");
    if (data[0] % 4 != 0)
        return 0;

    // Added as the list's user adds one: into a copy of the file, which
    // then holds it after every line as it was, on a line of its own.
    const QString path = scratchFile(QStringLiteral("words.txt"), bytes);
    const QString word = QStringLiteral("Zerubbabel");
    QString why;
    if (PersonalWords::add(path, word, &why)) {
        QFile in(path);
        check(in.open(QIODevice::ReadOnly), "the list cannot be read again");
        const QByteArray after = in.readAll();
        if (words.contains(word)) {
            check(after == bytes, "a word the list held changed the list");
        } else {
            const QByteArray end = after.endsWith("\r\n") ? "\r\n" : "\n";
            const QByteArray before = bytes.isEmpty() || bytes.endsWith('\n') ? bytes : bytes + end;
            check(after == before + word.toUtf8() + end,
                  "a word added is not a line after the others");
        }
    }
    return 0;
}

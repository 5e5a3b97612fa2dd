#pragma once

#include <QString>
#include <QStringList>

// The user's own word list: a file of the data folder, one word a line in
// UTF-8. The file is the user's and may hold anything: only its first
// MaxBytes are read, and a line that is not one plausible word (empty,
// longer than MaxWordLength, with spaces or control characters in it, not
// UTF-8) is passed over, never an error.
namespace PersonalWords {

inline constexpr qint64 MaxBytes = 1024 * 1024;
inline constexpr int MaxWordLength = 64;

// Whether a word may go into the list.
bool acceptable(const QString &word);

// The words of the file; none when it is missing or unreadable.
QStringList read(const QString &file);

// Adds the word at the end of the file, the rest of it kept byte for byte
// and the whole written as a new copy over the old; false with the reason
// when it cannot be kept.
bool add(const QString &file, const QString &word, QString *why);

}

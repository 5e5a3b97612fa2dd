#pragma once

#include <QString>

class QWebEngineProfile;

// The engine's own spell checking in page text fields. The engine reads
// Chromium's .bdic dictionaries, made from the hunspell-* packages' files
// when the program is built, from the folder named by
// QTWEBENGINE_DICTIONARIES_PATH or else qtwebengine_dictionaries beside
// the program.
namespace WebSpelling {

QString dictionariesFolder();

// The dictionary for the locale ("de_DE" reads de-DE.bdic, else one of
// its language), else en-US; empty when the folder has neither.
QString language(const QString &folder, const QString &locale);

// Spell checking on in the profile, in the system locale's language; off,
// with one line on standard error, when there is no dictionary for it.
// The user's own words (spelling/personalwords.h) are the engine's custom
// dictionary, which it reads as it starts.
void enable(QWebEngineProfile *profile, const QString &personalWords);

// Adds a word to the user's own words; the engine's fields accept it from
// the next start. False with the reason when it cannot be kept.
bool addWord(QWebEngineProfile *profile, const QString &personalWords, const QString &word, QString *why);

}

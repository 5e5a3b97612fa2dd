#pragma once

#include <QString>
#include <QUrl>

// What the user typed into the address box and sent: an address to open,
// or words to search for.
namespace TypedAddress {

// Searched, not opened: text with a space and no scheme; one word without
// a dot (but localhost, with or without a port); one whose last label is
// not a known top-level domain (the Public Suffix List: "john.smith" is
// searched, "example.org" opened); text starting with "?". An IP address,
// a scheme (http:, file:, about:...) or a port make an address.
bool isSearch(const QString &text);

enum class Engine { DuckDuckGo, Google, Bing };
// The engine's name as the user sees it and as it is kept.
QString name(Engine engine);
// The engine kept under that name; DuckDuckGo for any other.
Engine fromName(const QString &name);

// The engine's search for the words (a leading "?" taken off, trimmed).
QUrl searchUrl(Engine engine, const QString &words);

}

#pragma once

#include <QString>
#include <QUrl>

// What the user typed into the address box and sent: an address to open,
// or words to search for.
namespace TypedAddress {

// The address to open for what was typed; an empty QUrl when it is words
// to search for. An address is opened whenever it can be one:
// - a scheme (http:, file:, about:...), mended where the typo is plain
//   ("http;//", "https//", "http:/", "://", "htp://"); one whose port or
//   host cannot be is searched ("http://example.org:abc");
// - a file path ("/home/me/a.html", "~/a.html", "~"), as a file: address;
// - a host with a known top-level domain (the Public Suffix List), an IP
//   address (also bare IPv6 "::1"), localhost, or a special-use name
//   (".local", ".localhost", ".test", ".example", ".internal", ".home.arpa"),
//   with whatever path follows, spaces in it encoded;
// - a one-word host with a port or a path ("router:8080", "intranet/");
// - a user name and password before a host ("user:pass@host"), so they
//   never go to a search engine; a user name before a path or a port.
// Searched: words with a space before the path, one word ("hello"), a
// name whose last label is no domain ("john.smith"), an e-mail address
// ("anna@example.org"), ".invalid" names, text starting with "?", and any
// "javascript:", which is never run from the box. Ideographic full stops
// and doubled dots in a host are mended.
QUrl addressFor(const QString &text);

// Words to search for: text that is neither empty nor an address.
bool isSearch(const QString &text);

enum class Engine { DuckDuckGo, Google, Bing };
// The engine's name as the user sees it and as it is kept.
QString name(Engine engine);
// The engine kept under that name; DuckDuckGo for any other.
Engine fromName(const QString &name);

// The engine's search for the words (a leading "?" taken off, trimmed).
QUrl searchUrl(Engine engine, const QString &words);

}

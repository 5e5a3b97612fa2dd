#pragma once

// Lists of sites by kind, as their publishers write them: the hosts-file
// form, an address and then the hosts it names ("0.0.0.0 example.com"), or
// a host alone, one line each, with # comments. A listed host stands for
// itself and every host below it.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace HostList {

// The hosts a line names, as the lists keep them (normalized()): none for a
// blank line, a comment or the machine's own names. A line with something
// that is no host name is left out whole: false, with why.
bool hostsOfLine(std::string_view line, std::vector<std::string> &hosts, QString *why);

// A host as the lists keep it: lower case, an international name in its
// ASCII form, without the dot a fully qualified name ends in; empty when it
// is no host name. A port or a user name before it must go first (a
// URL's host() has neither).
QString normalized(const QString &host);

// Whether a list's text reads whole as a list of hosts: it holds hosts and
// leaves out at most one line in a hundred (the publisher's lists hold a
// stray line or two; a web page or a list cut into is mostly lines that are
// no hosts). *hosts gets how many it holds; false, with why, when it does
// not read whole.
bool readsWhole(std::string_view text, qsizetype *hosts, QString *why);

// The site a translation proxy shows under a host of its own
// (www-example-com.translate.goog is www.example.com), as normalized();
// any other host as it is.
QString siteBehindProxy(const QString &host);

}

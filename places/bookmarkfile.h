#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

// Bookmarks as a tree of folders, what the bookmark file holds.
class BookmarkTree
{
public:
    struct Node
    {
        QString title;
        QUrl url;                // empty for a folder
        QDateTime added;
        QList<Node> children;    // a folder's content
        QString tags;            // as the file wrote them: "a,b"
        QString description;
        bool isFolder() const { return url.isEmpty(); }
    };
    QList<Node> top;

    // How many bookmarks (not folders) it holds.
    int count() const;
};

// The bookmark file every desktop browser reads and writes (Netscape's
// bookmark HTML: <DL><DT><H3>folder</H3><DL>...</DL><DT><A HREF=...>).
namespace BookmarkFile {

// What a file holds; forgiving of the ways browsers write it (unclosed
// tags, any case, <p> between items). Addresses that are not http(s),
// ftp or file are left out (javascript:, data:, place:). Read in the
// charset a byte order mark gives, else the one the file states in its
// first 1024 bytes (<META HTTP-EQUIV="Content-Type" CONTENT="...;
// charset=x-mac-roman"> or <meta charset=...>), else UTF-8. Titles and
// descriptions are decoded from HTML entities, a line break or tab in them
// read as one space, other spacing as written. A bookmark's TAGS and the
// <DD> description after a bookmark or folder are kept. An empty tree for
// a file without one.
BookmarkTree read(const QByteArray &html);
// The file for a tree, in UTF-8, with titles, addresses, tags and
// descriptions escaped.
QByteArray write(const BookmarkTree &tree);

}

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
// ftp or file are left out (javascript:, data:, place:). Titles are
// decoded from HTML entities. An empty tree for a file without one.
BookmarkTree read(const QByteArray &html);
// The file for a tree, in UTF-8, with titles and addresses escaped.
QByteArray write(const BookmarkTree &tree);

}

#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Sites as a family names them: each given by an address, standing for the
// folder that address lies in and what lies below it
// (http://www.webspace.example/prayer4u2/ and its pages, not the rest of a
// host that many share), over HTTP and HTTPS alike.
class SiteFolders
{
public:
    // False for an address that names no site on the web.
    bool add(const QUrl &address);
    bool holds(const QUrl &url) const;

private:
    struct Folder
    {
        QString host;
        QString path; // ends in '/'
    };
    // The host and path as they are compared: fully encoded, the host in
    // lower case without a trailing dot, the path's dot segments resolved.
    static bool split(const QUrl &url, QString *host, QString *path);

    QList<Folder> m_folders;
};

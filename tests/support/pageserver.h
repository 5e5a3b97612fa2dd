#pragma once

#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QUrl>
#include <functional>

// A small HTTP server on 127.0.0.1 for tests of the real web engine.
// Pages are fixed bodies by path; a path marked slow never finishes, so a
// page can be caught loading.
class PageServer : public QObject
{
    Q_OBJECT
public:
    explicit PageServer(QObject *parent = nullptr);

    // An HTML page with this title and body.
    static QByteArray page(const QByteArray &title, const QByteArray &body = {});
    // A whole response: the status line, the headers given (each ending in
    // CRLF), the body's length and the body; the connection closes after it.
    static QByteArray response(const QByteArray &status, const QByteArray &headers, const QByteArray &body);

    bool start();
    QUrl url(const QString &path) const;

    void setPage(const QString &path, const QByteArray &html);
    void setSlowPage(const QString &path);
    // Sends these bytes for the path and then nothing more, keeping the
    // connection open: a response that never finishes.
    void setStuckResponse(const QString &path, const QByteArray &start);
    // A path whose whole response (status line, headers and body) the
    // handler makes from the request; an empty answer leaves the connection
    // open without a word. A path without a query answers for any query.
    void setHandler(const QString &path, std::function<QByteArray(const QByteArray &request)> handler);
    // How often each path was asked for.
    int hits(const QString &path) const { return m_hits.value(path); }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QHash<QString, int> m_hits;
    QSet<QString> m_slow;
    QHash<QString, QByteArray> m_stuck;
    QHash<QString, std::function<QByteArray(const QByteArray &)>> m_handlers;
};

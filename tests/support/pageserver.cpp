/*
 * Answers HTTP requests on a local port with whatever was registered for the path. Each socket's
 * bytes go through serve(), which gathers them until the request head is complete and then picks
 * one answer: a handler first, then a stuck response, a slow page, and last a fixed page or a 404.
 * The tables are read when a request comes, so a page can be changed between two loads. start()
 * has to succeed before url() gives a usable address.
 */
#include "support/pageserver.h"

#include <QTcpSocket>

PageServer::PageServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QByteArray PageServer::page(const QByteArray &title, const QByteArray &body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

QByteArray PageServer::response(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

bool PageServer::start()
{
    // Port 0 lets the system pick a free port, so several test programs can run side by side.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl PageServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void PageServer::setPage(const QString &path, const QByteArray &html)
{
    m_pages.insert(path, html);
}

void PageServer::setSlowPage(const QString &path)
{
    m_slow.insert(path);
}

void PageServer::setStuckResponse(const QString &path, const QByteArray &start)
{
    m_stuck.insert(path, start);
}

void PageServer::setHandler(const QString &path, std::function<QByteArray(const QByteArray &)> handler)
{
    m_handlers.insert(path, std::move(handler));
}

void PageServer::serve(QTcpSocket *socket)
{
    // A request may arrive in pieces: "GET /a HT" is kept on the socket and joined with the rest
    // at the next readyRead.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The blank line ends the head. Once a connection has had its answer, later bytes on it get no
    // second one.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    // Counted under the path as sent: "/a?x=1" does not add to the hits of "/a".
    ++m_hits[path];

    // A handler answers for its path whatever the query.
    auto handler = m_handlers.constFind(path);
    if (handler == m_handlers.cend())
        handler = m_handlers.constFind(path.section(QLatin1Char('?'), 0, 0));
    if (handler != m_handlers.cend()) {
        const QByteArray answer = (*handler)(request);
        if (!answer.isEmpty()) {
            socket->write(answer);
            socket->disconnectFromHost();
        }
        // An empty answer returns as well, so a path with a handler never falls through to the
        // tables below.
        return;
    }
    if (const auto stuck = m_stuck.constFind(path); stuck != m_stuck.cend()) {
        socket->write(*stuck);
        return;
    }
    if (m_slow.contains(path)) {
        // Promise a long page, send its start and never the rest.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000000\r\n\r\n"
                      "<html><head><title>slow</title></head><body>loading");
        return;
    }
    const auto page = m_pages.constFind(path);
    const QByteArray body = page != m_pages.cend() ? *page : QByteArray("<html><body>not found</body></html>");
    const QByteArray status = page != m_pages.cend() ? "200 OK" : "404 Not Found";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

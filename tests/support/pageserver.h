#pragma once

#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

// A small HTTP server on 127.0.0.1 for tests of the real web engine.
// Pages are fixed bodies by path; a path marked slow never finishes, so a
// page can be caught loading.
class PageServer : public QObject
{
    Q_OBJECT
public:
    explicit PageServer(QObject *parent = nullptr);

    bool start();
    QUrl url(const QString &path) const;

    void setPage(const QString &path, const QByteArray &html);
    void setSlowPage(const QString &path);
    // How often each path was asked for.
    int hits(const QString &path) const { return m_hits.value(path); }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QHash<QString, int> m_hits;
    QSet<QString> m_slow;
};

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One copy of the browser at a time per user. The running copy listens on a
// local socket in the user's runtime folder; a second start hands it the
// address it was given (or nothing, to have its window raised) and ends.
//
// What arrives on the socket is read as one address, never as a command:
// one line of an encoded web or file address, at most MaxMessage bytes.
// Anything else is ignored.
class HandOff : public QObject
{
    Q_OBJECT
public:
    explicit HandOff(const QString &socketPath, QObject *parent = nullptr);
    ~HandOff() override;

    // The user's socket: orvexa/browser in the runtime folder.
    static QString defaultSocketPath();

    // True when a running copy took the address (empty: only raise it).
    bool passToRunningCopy(const QUrl &address);
    // Becomes the running copy; a socket left by a copy that was killed is
    // removed first. False, with the reason logged, when it cannot listen:
    // the program then runs alone.
    bool listen();

    // The message for an address; an empty address asks for a raise only.
    static QByteArray message(const QUrl &address);
    // The address a message carries: an empty URL for a raise; nothing when
    // the message is not one address.
    static std::optional<QUrl> read(const QByteArray &message);
    // Whether the program opens an address of this kind when it is handed
    // one: web and file addresses. A script address would run in the page
    // that is open.
    static bool isOpenable(const QUrl &address);

    static constexpr qsizetype MaxAddress = 2 * 1024 * 1024; // the engine takes no longer one
    static constexpr qsizetype MaxMessage = MaxAddress + 1;  // and its line end

signals:
    // A second start handed over an address (empty: raise the window only).
    void received(const QUrl &address);

private:
    bool ownOnly();
    void accept();
    void readFrom(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

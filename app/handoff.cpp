#include "app/handoff.h"

#include "base/logging.h"
#include "base/program.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>

namespace {

// How long a second start waits on the running copy, and how long the
// running copy gives a client to say what it has to say.
constexpr int ConnectMs = 2000;
constexpr int WriteMs = 5000;
constexpr int ClientMs = 5000;

} // namespace

HandOff::HandOff(const QString &socketPath, QObject *parent) : QObject(parent), m_path(socketPath) {}

HandOff::~HandOff() = default;

QString HandOff::defaultSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/%1/browser").arg(QLatin1String(Program::ShortName));
}

QByteArray HandOff::message(const QUrl &address)
{
    return address.toEncoded() + '\n';
}

bool HandOff::isOpenable(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"));
}

std::optional<QUrl> HandOff::read(const QByteArray &message)
{
    if (message.size() > MaxMessage || !message.endsWith('\n'))
        return std::nullopt;
    const QByteArray line = message.chopped(1);
    if (line.isEmpty())
        return QUrl();
    // An encoded address is printable ASCII without blanks; a second line,
    // a control byte or anything else is no address.
    for (const char c : line)
        if (c <= ' ' || c > '~')
            return std::nullopt;
    const QUrl address = QUrl::fromEncoded(line, QUrl::StrictMode);
    if (!isOpenable(address))
        return std::nullopt;
    return address;
}

bool HandOff::passToRunningCopy(const QUrl &address)
{
    QLocalSocket socket;
    socket.connectToServer(m_path, QIODevice::WriteOnly);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(message(address));
    if (!socket.waitForBytesWritten(WriteMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(WriteMs);
    return true;
}

bool HandOff::listen()
{
    // A folder only the user can enter, whatever the runtime folder is.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        qCWarning(lcApp, "cannot make the folder %s for the hand-off socket", qPrintable(folder));
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOff::accept);
    if (m_server->listen(m_path))
        return ownOnly();
    // Nobody answered on it (passToRunningCopy came first): a copy that was
    // killed left it behind.
    QLocalServer::removeServer(m_path);
    if (m_server->listen(m_path))
        return ownOnly();
    qCWarning(lcApp, "cannot listen on %s: %s", qPrintable(m_path), qPrintable(m_server->errorString()));
    return false;
}

bool HandOff::ownOnly()
{
    // Read and written by the user alone.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void HandOff::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(MaxMessage + 1);
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QLocalSocket::abort);
        timeout->start(ClientMs);
        // The message is whole when the client has closed its end.
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > MaxMessage)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readFrom(socket); });
        if (socket->state() == QLocalSocket::UnconnectedState)
            readFrom(socket);
    }
}

void HandOff::readFrom(QLocalSocket *socket)
{
    const QByteArray bytes = socket->bytesAvailable() <= MaxMessage ? socket->readAll() : QByteArray();
    socket->deleteLater();
    if (const std::optional<QUrl> address = read(bytes))
        emit received(*address);
}

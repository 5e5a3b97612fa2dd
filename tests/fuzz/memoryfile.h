#pragma once

// A fuzz input as a file that the readers open by name: a file in memory
// (memfd), named through /proc/self/fd, gone when this goes. No disk, and
// nothing left behind by a target that is stopped. A reader that asks
// QFileInfo what the name is (a symbolic link to no file) or that replaces
// the file gets a file at a real path instead: ScratchFile.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray &bytes, mode_t mode = 0600) : m_fd(memfd_create("fuzz", 0))
    {
        if (m_fd < 0)
            return;
        fchmod(m_fd, mode);
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t n = write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

private:
    int m_fd;
};

// A file of the given bytes in a folder of this process's own, in memory
// (/dev/shm) where the system has it: the same path each time.
inline QString scratchFile(const QString &name, const QByteArray &bytes)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orvexa-fuzz-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/orvexa-fuzz-XXXXXX"));
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    return path;
}

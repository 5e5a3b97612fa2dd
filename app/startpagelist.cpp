#include "app/startpagelist.h"

#include "base/logging.h"

#include <QFile>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StartPageList::StartPageList(QByteArray bytes) : m_bytes(std::move(bytes))
{
    const char *data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype start = 0;
    while (start < n) {
        const void *cr = std::memchr(data + start, '\r', size_t(n - start));
        const qsizetype end = cr ? static_cast<const char *>(cr) - data : n;
        m_starts.push_back(start);
        m_ends.push_back(end);
        start = end + 1;
        if (cr && start < n && data[start] == '\n')
            ++start;
    }
}

namespace {

// Said on the log, since the start goes on with an empty list.
StartPageList unread(const QString &path, const char *reason)
{
    qCWarning(lcApp, "start page list %s not read: %s", qPrintable(path), reason);
    return {};
}

}

StartPageList StartPageList::load(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is opened at all: opening a FIFO waits for a
    // writer, and opening a device may do something.
    struct stat info;
    if (name.isEmpty())
        return unread(path, "no file name");
    if (::stat(name.constData(), &info) != 0)
        return unread(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return unread(path, "not a regular file");
    // Should it be swapped for something else in between, opening does not
    // wait, and the check is made again on what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unread(path, std::strerror(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return unread(path, "not a regular file");
    }
    // One byte more than is kept tells whether the file goes on. The
    // buffer starts at the size the file gives and grows up to that cap, as
    // a file may grow, or give no size at all.
    const qsizetype cap = MaxBytes + 1;
    QByteArray bytes(std::clamp<qsizetype>(qsizetype(info.st_size) + 1, 4096, cap), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got == cap)
                break;
            bytes.resize(std::min(cap, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return unread(path, std::strerror(error));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    const bool goesOn = got > MaxBytes;
    bytes.truncate(std::min(got, MaxBytes));
    return fromStart(std::move(bytes), goesOn);
}

StartPageList StartPageList::fromStart(QByteArray bytes, bool fileGoesOn)
{
    if (fileGoesOn) {
        // Only lines that end before the cut are whole.
        const qsizetype lastEnd = bytes.lastIndexOf('\r');
        bytes.truncate(lastEnd < 0 ? 0 : lastEnd + 1);
    }
    return StartPageList(std::move(bytes));
}

QString StartPageList::entry(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    return fromWindows1252(QByteArrayView(m_bytes).sliced(m_starts[index], m_ends[index] - m_starts[index]));
}

QStringList StartPageList::entries() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(entry(i));
    return list;
}

qsizetype StartPageList::pickIndex(qsizetype n, float r)
{
    if (n <= 0)
        return -1;
    const double product = double(n) * double(r);
    const auto index = qsizetype(std::floor(product));
    return std::clamp<qsizetype>(index, 0, n - 1);
}

QString fromWindows1252(QByteArrayView bytes)
{
    // 0x80 to 0x9F differ from Latin-1; the five bytes the code page leaves
    // undefined map to the control characters of the same value, as Windows
    // does.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

std::function<float()> timeOfDayRandom()
{
    return [] {
        std::mt19937 generator(quint32(QTime::currentTime().msecsSinceStartOfDay()));
        // 24 random bits: every single-precision value k / 2^24 in [0, 1).
        return float(generator() >> 8) / 16777216.0f;
    };
}

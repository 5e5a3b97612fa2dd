#include "session/sessionfile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace {
constexpr char Magic[] = "OVXSESSN";
constexpr int MagicSize = sizeof Magic - 1;

// The file's values in a fixed form, whichever Qt writes or reads it.
constexpr QDataStream::Version FileStreamVersion = QDataStream::Qt_6_0;

void putBytes(QDataStream &out, const QByteArray &bytes)
{
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

// A length and that many bytes, the length checked against what is left.
bool takeBytes(QDataStream &in, QByteArray *bytes)
{
    quint32 size = 0;
    in >> size;
    if (in.status() != QDataStream::Ok || size > in.device()->bytesAvailable())
        return false;
    bytes->resize(qsizetype(size));
    return in.readRawData(bytes->data(), int(size)) == int(size);
}
}


QByteArray SessionFile::encode(const SavedSession &session)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(FileStreamVersion);
    out.writeRawData(Magic, MagicSize);
    out << quint32(Version) << quint32(session.current) << quint32(session.tabs.size());
    for (const SavedTab &tab : session.tabs) {
        putBytes(out, tab.url.toEncoded());
        putBytes(out, tab.title.toUtf8());
        putBytes(out, tab.history);
    }
    return bytes;
}

std::optional<SavedSession> SessionFile::decode(const QByteArray &bytes, QString *why)
{
    const auto fail = [why](const QString &reason) {
        *why = reason;
        return std::nullopt;
    };
    if (bytes.size() > MaxSize)
        return fail(QStringLiteral("it is larger than %1 MB").arg(MaxSize / 1024 / 1024));
    if (!bytes.startsWith(QByteArray::fromRawData(Magic, MagicSize)))
        return fail(QStringLiteral("it is not a session file"));
    QDataStream in(bytes);
    in.setVersion(FileStreamVersion);
    in.skipRawData(MagicSize);
    quint32 version = 0, current = 0, count = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("it is damaged"));
    if (version != Version)
        return fail(QStringLiteral("it is of version %1, not %2").arg(version).arg(Version));
    in >> current >> count;
    if (in.status() != QDataStream::Ok || count > quint32(MaxTabs) || (count > 0 && current >= count))
        return fail(QStringLiteral("it is damaged"));
    SavedSession session;
    session.current = int(current);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray url, title;
        SavedTab tab;
        if (!takeBytes(in, &url) || !takeBytes(in, &title) || !takeBytes(in, &tab.history))
            return fail(QStringLiteral("it is damaged"));
        tab.url = QUrl::fromEncoded(url, QUrl::StrictMode);
        tab.title = QString::fromUtf8(title);
        if (!tab.url.isValid())
            return fail(QStringLiteral("it is damaged"));
        session.tabs.append(tab);
    }
    if (!in.atEnd())
        return fail(QStringLiteral("it is damaged"));
    return session;
}

std::optional<SavedSession> SessionFile::read(const QString &path, QString *why)
{
    // A pipe or a device would hold the start, or never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *why = QStringLiteral("it is not a plain file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    if (file.size() > MaxSize) {
        *why = QStringLiteral("it is larger than %1 MB").arg(MaxSize / 1024 / 1024);
        return std::nullopt;
    }
    // A file that grows meanwhile is read no further than the cap.
    const QByteArray bytes = file.read(MaxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        *why = file.errorString();
        return std::nullopt;
    }
    return decode(bytes, why);
}

bool SessionFile::write(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

namespace {
quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    std::memcpy(&v, bytes.constData() + at, sizeof v);
    return v;
}

// 8-byte aligned, as the engine lays its values out.
qsizetype padded(qsizetype size)
{
    return (size + 7) & ~qsizetype(7);
}

// Whether an array's header says what an array of UTF-16 units says: its
// size in bytes is its 8 bytes of header and two for each unit. In 64 bits,
// so that a length near 2^31 cannot wrap round to a small size.
bool isUtf16Header(quint32 size, quint32 length)
{
    return size >= 8 && qint64(size) == 8 + 2 * qint64(length);
}

// Where the array of UTF-16 units holding the text at `text` begins (its
// header: its size in bytes with the header, and its length), or -1.
qsizetype arrayHolding(const QByteArray &bytes, qsizetype text)
{
    for (qsizetype start = text; start >= 8 && text - start <= 128; start -= 2) {
        const quint32 size = u32At(bytes, start - 8), length = u32At(bytes, start - 4);
        if (isUtf16Header(size, length) && start + 2 * qsizetype(length) <= bytes.size()
            && start + 2 * qsizetype(length) > text)
            return start - 8;
    }
    return -1;
}
}

std::optional<QByteArray> SessionFile::withoutFormState(const QByteArray &pageState)
{
    // The engine keeps a frame's form fields as a list of strings that
    // begins with this mark and holds the fields' names, kinds and values.
    // Each string is a small record (8 bytes of header and an 8-byte link
    // to its text) and then its text as an array of UTF-16 units. The mark
    // and every string after it are blanked where they lie, so the state
    // keeps its shape and the engine finds no form state in it.
    static const QByteArray mark = [] {
        const QString text = QStringLiteral("serialized form state version");
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }();
    QByteArray result = pageState;
    for (qsizetype found = result.indexOf(mark); found >= 0; found = result.indexOf(mark, found + 1)) {
        qsizetype array = arrayHolding(result, found);
        if (array < 0)
            return std::nullopt;
        for (;;) {
            const qsizetype size = u32At(result, array);
            std::memset(result.data() + array + 8, 0, size_t(size - 8));
            // The next string's record, linked to the text right after it.
            const qsizetype next = array + padded(size);
            if (next + 24 > result.size() || u32At(result, next) != 16 || u32At(result, next + 4) != 0
                || u32At(result, next + 8) != 8 || u32At(result, next + 12) != 0)
                break;
            const quint32 textSize = u32At(result, next + 16), length = u32At(result, next + 20);
            if (!isUtf16Header(textSize, length) || next + 16 + qsizetype(textSize) > result.size())
                return std::nullopt;
            array = next + 16;
        }
    }
    return result;
}

std::optional<QByteArray> SessionFile::withoutFormText(const QByteArray &history)
{
    // The engine's stream: its version, the number of entries and the
    // current one, then each entry's fields in this order; version 4 adds
    // the icon's address.
    QDataStream in(history);
    qint32 version = 0, count = 0, current = 0;
    in >> version >> count >> current;
    if (in.status() != QDataStream::Ok || version < 3 || version > 4 || count < 0 || count > 100000)
        return std::nullopt;
    QByteArray result;
    QDataStream out(&result, QIODevice::WriteOnly);
    out << version << count << current;
    for (qint32 i = 0; i < count; ++i) {
        QUrl url, referrer, original, icon;
        QString title;
        QByteArray pageState;
        qint32 transition = 0, referrerPolicy = 0, status = 0;
        bool postData = false, overridingAgent = false;
        qint64 timestamp = 0;
        in >> url >> title >> pageState >> transition >> postData >> referrer >> referrerPolicy >> original
            >> overridingAgent >> timestamp >> status;
        if (version >= 4)
            in >> icon;
        const std::optional<QByteArray> clean = withoutFormState(pageState);
        if (in.status() != QDataStream::Ok || !clean)
            return std::nullopt;
        out << url << title << *clean << transition << postData << referrer << referrerPolicy << original
            << overridingAgent << timestamp << status;
        if (version >= 4)
            out << icon;
    }
    if (!in.atEnd())
        return std::nullopt;
    return result;
}

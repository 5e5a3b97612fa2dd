#include "updates/listupdater.h"

#include "base/logging.h"
#include "family/policyfile.h"
#include "filters/hostlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

std::string_view view(const QByteArray &a)
{
    return std::string_view(a.constData(), std::size_t(a.size()));
}

// What the publisher said of a copy goes back to it in a request header:
// one line of printable text of a sensible length, else nothing.
QByteArray validator(const QByteArray &value)
{
    if (value.size() > 1024)
        return {};
    for (const char c : value)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return {};
    return value;
}

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A few lines of JSON; anything far bigger is not the file.
constexpr qint64 MaxStateBytes = 64 * 1024;

} // namespace

QList<ListUpdater::Source> ListUpdater::publisherSources(const QString &installedFolder, QString *why)
{
    why->clear();
    QString base = qEnvironmentVariable("ORVEXA_SITE_LIST_SOURCES");
    if (base.isEmpty())
        base = QStringLiteral("https://raw.githubusercontent.com/Sinfonietta/hostfiles/master/");
    QUrl baseUrl(base.endsWith(u'/') ? base : base + u'/', QUrl::StrictMode);
    if (!baseUrl.isValid() || baseUrl.host().isEmpty()
        || (baseUrl.scheme() != QLatin1String("https") && baseUrl.scheme() != QLatin1String("http"))) {
        *why = QStringLiteral("ORVEXA_SITE_LIST_SOURCES is no http or https address: \"%1\"").arg(base);
        return {};
    }
    const auto source = [&](const char *name, const char *what, const char *published) {
        return Source{QLatin1String(name), QLatin1String(what), baseUrl.resolved(QUrl(QLatin1String(published))),
                      QDir(installedFolder).filePath(QLatin1String(name))};
    };
    return {source("adult-hosts", "the list of sites for adults", "pornography-hosts"),
            source("gambling-hosts", "the list of gambling sites", "gambling-hosts")};
}

ListUpdater::ListUpdater(QList<Source> sources, const DataFolder &data, Clock clock, QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_data(data),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      m_policyPath(QString::fromLatin1(PolicyFile::StandardPath))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ListUpdater::checkIfDue);
}

ListUpdater::~ListUpdater()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void ListUpdater::checkLater(std::chrono::milliseconds delay)
{
    m_repeat = true;
    m_timer.start(delay);
}

bool ListUpdater::isChecking() const
{
    return m_checking;
}

QString ListUpdater::newerCopy(const Source &source) const
{
    return QDir(m_data.newerSiteLists()).filePath(source.name);
}

bool ListUpdater::due(const State &state) const
{
    if (m_sources.isEmpty() || m_data.keepsNothing())
        return false;
    // The file is said to be damaged or passed over when the level is
    // applied; here only its choice counts.
    QString ignored;
    if (const std::optional<Policy> policy = PolicyFile(m_policyPath).read(&ignored); policy && !policy->updateLists)
        return false;
    const QDateTime now = m_clock();
    return !state.checked.isValid() || now < state.checked
           || state.checked.msecsTo(now) >= std::chrono::milliseconds(Interval).count();
}

ListUpdater::State ListUpdater::readState() const
{
    State state;
    QFile file(m_data.siteListUpdates());
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStateBytes)
        return state; // as if never checked: the next check writes it anew
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    state.checked = QDateTime::fromString(object.value(QStringLiteral("checked")).toString(), Qt::ISODateWithMs);
    const QJsonObject lists = object.value(QStringLiteral("lists")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const QJsonObject list = it.value().toObject();
        state.lists.insert(it.key(), {validator(list.value(QStringLiteral("etag")).toString().toLatin1()),
                                      validator(list.value(QStringLiteral("lastModified")).toString().toLatin1())});
    }
    return state;
}

bool ListUpdater::writeState(const State &state, QString *why) const
{
    QJsonObject lists;
    for (auto it = state.lists.begin(); it != state.lists.end(); ++it)
        lists.insert(it.key(), QJsonObject{{QStringLiteral("etag"), QString::fromLatin1(it->etag)},
                                           {QStringLiteral("lastModified"), QString::fromLatin1(it->lastModified)}});
    const QJsonObject object{{QStringLiteral("checked"), state.checked.toUTC().toString(Qt::ISODateWithMs)},
                             {QStringLiteral("lists"), lists}};
    const QString path = m_data.siteListUpdates();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(object).toJson();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

void ListUpdater::checkIfDue()
{
    if (m_checking)
        return;
    m_state = readState();
    if (!due(m_state)) {
        scheduleNext();
        emit checked();
        return;
    }
    m_checking = true;
    m_started = m_clock();
    m_changed = false;
    m_pending.clear();
    for (qsizetype i = 0; i < m_sources.size(); ++i)
        m_pending.append(i);
    askNext();
}

void ListUpdater::askNext()
{
    if (m_pending.isEmpty()) {
        finish();
        return;
    }
    m_current = m_pending.takeFirst();
    const Source &source = m_sources[m_current];
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(source.url);
    // Plain bytes: the size limit and the length check hold on what is read.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(int(std::chrono::milliseconds(Silence).count()));
    // What the publisher said belongs to the copy it sent: without that
    // copy it would answer "not modified" for a list not there.
    if (QFileInfo(newerCopy(source)).isFile()) {
        const Validators kept = m_state.lists.value(source.name);
        if (!kept.etag.isEmpty())
            request.setRawHeader("If-None-Match", kept.etag);
        if (!kept.lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", kept.lastModified);
    }
    m_body.clear();
    m_refusal.clear();
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxBytes)
            refuse(reply, QStringLiteral("it is larger than %1 MB (%2 bytes)").arg(MaxBytes / (1024 * 1024)).arg(length.toLongLong()));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_body += reply->read(MaxBytes + 1 - m_body.size());
        if (m_body.size() > MaxBytes)
            refuse(reply, QStringLiteral("it is larger than %1 MB").arg(MaxBytes / (1024 * 1024)));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replied(reply); });
}

void ListUpdater::refuse(QNetworkReply *reply, const QString &why)
{
    if (!m_refusal.isEmpty())
        return;
    m_refusal = why;
    reply->abort(); // finished() follows
}

void ListUpdater::replied(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const Source &source = m_sources[m_current];
    if (!m_refusal.isEmpty()) {
        say(source, m_refusal);
        askNext();
        return;
    }
    m_body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString statusText = QStringLiteral("%1 %2").arg(status).arg(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        // Nothing answered; the other lists are on the same server.
        qCWarning(lcFilters, "The lists of sites could not be checked for newer copies at %s (%s); the lists in use are kept.",
                  qPrintable(source.url.toDisplayString()), qPrintable(reply->errorString()));
        m_pending.clear();
        askNext();
        return;
    }
    if (status == 304) { // the copy in use is the newest
        askNext();
        return;
    }
    if (status >= 400) {
        say(source, QStringLiteral("the server answered %1").arg(statusText.trimmed()));
        askNext();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        say(source, QStringLiteral("the download did not complete (%1)").arg(reply->errorString()));
        askNext();
        return;
    }
    if (status != 200) {
        say(source, QStringLiteral("the server answered %1, not the list").arg(statusText.trimmed()));
        askNext();
        return;
    }
    if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        length.isValid() && length.toLongLong() != m_body.size()) {
        say(source, QStringLiteral("the download was cut short (%1 of %2 bytes)").arg(m_body.size()).arg(length.toLongLong()));
        askNext();
        return;
    }
    m_answered = {validator(reply->rawHeader("ETag")), validator(reply->rawHeader("Last-Modified"))};
    // Reading a list of tens of thousands of hosts, twice, is work for
    // another thread.
    m_worker = QThread::create([this, text = std::exchange(m_body, {}), newer = newerCopy(source),
                                installed = source.installed] { m_outcome = take(text, newer, installed); });
    connect(m_worker, &QThread::finished, this, &ListUpdater::taken);
    m_worker->start(QThread::LowPriority);
}

ListUpdater::Outcome ListUpdater::take(const QByteArray &text, const QString &newerPath, const QString &installedPath)
{
    qsizetype hosts = 0;
    QString why;
    if (!HostList::readsWhole(view(text), &hosts, &why))
        return {false, false, QStringLiteral("it is not a whole list of hosts: %1").arg(why)};

    // The list in use: the newer copy when it reads whole, else the one
    // installed with the program.
    QByteArray inUse;
    qsizetype inUseHosts = 0;
    bool inUseIsNewer = false;
    for (const QString &path : {newerPath, installedPath}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray current = file.readAll();
        QString ignored;
        if (HostList::readsWhole(view(current), &inUseHosts, &ignored)) {
            inUse = current;
            inUseIsNewer = path == newerPath;
            break;
        }
        inUseHosts = 0;
    }
    if (hosts * 2 < inUseHosts)
        return {false, false,
                QStringLiteral("it holds %1 hosts, fewer than half of the %2 of the list in use").arg(hosts).arg(inUseHosts)};
    if (inUseIsNewer && text == inUse)
        return {true, false, {}};

    QDir().mkpath(QFileInfo(newerPath).absolutePath());
    QSaveFile file(newerPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return {false, false,
                QStringLiteral("it could not be written (%1: %2)").arg(QDir::toNativeSeparators(newerPath), file.errorString())};
    // The same list as installed: kept, so that the publisher is asked
    // about this copy next time, but nothing to read again.
    return {true, text != inUse, {}};
}

void ListUpdater::taken()
{
    m_worker->deleteLater();
    m_worker = nullptr;
    const Source &source = m_sources[m_current];
    if (m_outcome.taken) {
        m_state.lists.insert(source.name, m_answered);
        m_changed = m_changed || m_outcome.changed;
    } else {
        say(source, m_outcome.why);
    }
    askNext();
}

void ListUpdater::finish()
{
    m_state.checked = m_started;
    QString why;
    if (!writeState(m_state, &why))
        qCWarning(lcFilters, "The time of the check for newer lists of sites could not be kept (%s); "
                             "they are checked again at the next start.",
                  qPrintable(why));
    m_checking = false;
    if (m_changed)
        emit listsChanged();
    scheduleNext();
    emit checked();
}

void ListUpdater::say(const Source &source, const QString &why) const
{
    qCWarning(lcFilters, "%s was not updated from %s: %s; the list in use is kept.", qPrintable(capitalized(source.what)),
              qPrintable(source.url.toDisplayString()), qPrintable(why));
}

void ListUpdater::scheduleNext()
{
    if (!m_repeat)
        return;
    const QDateTime now = m_clock();
    const QDateTime last = readState().checked;
    qint64 wait = std::chrono::milliseconds(Interval).count();
    if (last.isValid() && last <= now)
        wait -= last.msecsTo(now);
    // Never again at once: a clock that jumps must not make it ask again
    // and again.
    wait = std::clamp<qint64>(wait, 60 * 1000, std::numeric_limits<int>::max());
    m_timer.start(std::chrono::milliseconds(wait));
}

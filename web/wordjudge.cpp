/*
 * Loads the phrase lists on a low-priority thread of its own, then judges each text on the global
 * thread pool and brings the verdict back to the application object's thread. start() must have
 * finished loading, which ready() announces, before judge() does anything.
 */
#include "web/wordjudge.h"

#include "base/logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

WordJudge::WordJudge(QObject *parent) : QObject(parent) {}

// The reader thread writes m_read through this object, so the object must outlive it.
WordJudge::~WordJudge()
{
    if (m_reader)
        m_reader->wait();
}

QString WordJudge::listsFile()
{
    const QString chosen = qEnvironmentVariable("ORVEXA_PHRASE_LISTS");
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/phrases/phrases.dat") : chosen;
}

void WordJudge::start(const QString &file)
{
    // After a failed load both are null again, so a later call tries anew.
    if (m_reader || m_lists)
        return;
    m_reader = QThread::create([this, file] {
        QString why;
        m_read = PhraseLists::load(file, &why);
        if (!m_read)
            qCWarning(lcFilters, "the words of pages are not judged: %s", qPrintable(why));
#ifdef __GLIBC__
        // Building the matcher takes several times the memory it keeps;
        // this thread's heap would hold on to the rest for as long as the
        // browser runs.
        malloc_trim(0);
#endif
    });
    // With this object as context the handler runs in its thread, after the reader has finished
    // writing m_read.
    connect(m_reader, &QThread::finished, this, [this] {
        m_reader->deleteLater();
        m_reader = nullptr;
        m_lists = std::move(m_read);
        if (m_lists)
            emit ready();
    });
    m_reader->start(QThread::LowPriority);
}

void WordJudge::judge(const QString &text, const QString &language, QObject *context,
                      std::function<void(const PhraseLists::Verdict &)> done) const
{
    // Until the lists are loaded, done is dropped without being called.
    if (!m_lists)
        return;
    QThreadPool::globalInstance()->start(
        [lists = m_lists, text, language, context = QPointer<QObject>(context), done = std::move(done)] {
            PhraseLists::Verdict verdict = lists->judge(text, language);
            QMetaObject::invokeMethod(
                qApp,
                [context, done, verdict = std::move(verdict)] {
                    if (context)
                        done(verdict);
                },
                Qt::QueuedConnection);
        });
}

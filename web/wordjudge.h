#pragma once

#include "phrases/phraselists.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// The phrase lists a page's words are judged by, shared by every tab: read
// once, off the window's thread, after the window is on screen; each
// judging runs on the thread pool, so the window's thread only hands the
// text over and takes the verdict back.
class WordJudge : public QObject
{
    Q_OBJECT
public:
    explicit WordJudge(QObject *parent = nullptr);
    ~WordJudge() override;

    // Where the lists are read from: phrases/phrases.dat beside the
    // program, or the file that ORVEXA_PHRASE_LISTS names.
    static QString listsFile();

    // Starts reading the lists from file.
    void start(const QString &file);
    bool isReady() const { return m_lists != nullptr; }

    // Judges a page's text (its lang attribute in `language`); `done` runs
    // on the window's thread, unless `context` has gone by then. Nothing
    // happens before the lists are read.
    void judge(const QString &text, const QString &language, QObject *context,
               std::function<void(const PhraseLists::Verdict &)> done) const;

signals:
    void ready();

private:
    QThread *m_reader = nullptr;
    std::shared_ptr<const PhraseLists> m_read, m_lists;
};

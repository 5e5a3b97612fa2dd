#pragma once

#include <QObject>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <optional>

class SpellChecker;
class QTextBlock;
class QTextDocument;

// Marks the misspelt words of a document with a red wavy underline. The
// marks are the layout's own formats, never the document's: they are not
// copied, printed or undone, and drawing them changes no line's height.
//
// An edit checks the paragraphs it touched at once when they are short;
// anything more (a paste, a very long paragraph) is checked between events
// in slices of a few milliseconds, so that typing never waits for it.
class SpellMarks : public QObject
{
    Q_OBJECT
public:
    SpellMarks(QTextDocument *document, std::unique_ptr<SpellChecker> checker, QObject *parent = nullptr);
    ~SpellMarks() override;

    SpellChecker *checker() const { return m_checker.get(); }

    // The marked word at the position (or ending there): start and length.
    std::optional<std::pair<int, int>> misspeltAt(int position) const;

    // Checks everything again in the background: after a word is ignored
    // or added.
    void recheckAll();

    // Where the insertion point is now. The word being typed at the
    // insertion point is not marked until it is left (by a space, a
    // punctuation mark or a move), as in every word processor.
    void insertionPointMoved(int position);

    // Whether paragraphs wait for the background to check them.
    bool busy() const { return m_slices.isActive(); }

    // The most one slice may take.
    static constexpr int SliceMs = 8;

signals:
    // The background has checked every paragraph.
    void finished();

private:
    void contentsChanged(int from, int removed, int added);
    void slice();
    // The marks of one paragraph's text from `offset` on, added to `marks`;
    // stops early (returning the offset to go on from) once the clock
    // passes the deadline, else returns -1.
    int check(const QTextBlock &block, int offset, QList<QTextLayout::FormatRange> &marks, qint64 deadlineNs) const;
    // The paragraph's marks, set; true when that changed them. The
    // layout then has to redraw them.
    bool setMarks(const QTextBlock &block, const QList<QTextLayout::FormatRange> &marks);
    void redraw(int from, int to);
    void apply(const QTextBlock &block, const QList<QTextLayout::FormatRange> &marks);

    QTextDocument *m_document;
    std::unique_ptr<SpellChecker> m_checker;
    QTextCharFormat m_mark;
    QTimer m_slices;
    // Where the background goes on: the first position that may hold a
    // paragraph still to check, and within a long paragraph, how far it got.
    int m_scanFrom = 0;
    int m_partBlock = -1;
    int m_partOffset = 0;
    QList<QTextLayout::FormatRange> m_partMarks;
    double m_redrawNsPerChar;
    // The end of the word being typed; -1 when none is.
    int m_typedWordEnd = -1;
    bool m_applying = false;
};

#pragma once

#include <QTextEdit>
#include <functional>
#include <memory>

class SpellChecker;
class SpellMarks;

// The rich text editor, with the members the window uses. The Sel* members
// act on the selection, or on the insertion point when nothing is selected;
// each is one character-format merge inside one edit block, so one undo
// step.
//
// The document never grows taller than Qt's layout can lay it out (see
// editor/layoutlimit.h): a change that would take it past that (a size or
// style change, a paste or drop, typing) is refused with a message and the
// document left as it was. Pasted and dropped text comes in plain
// paragraphs (see editor/pastedtext.h).
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // SelBold, SelItalic, SelStrikeThru and SelUnderline, written together
    // in one merge: what a style button writes.
    struct Styles
    {
        bool bold = false;
        bool italic = false;
        bool strikeThru = false;
        bool underline = false;
    };
    void setSelStyles(const Styles &styles);
    void setSelFontSize(int points);

    // The whole document as plain text, a line break between paragraphs.
    QString text() const;

    // Spelling is checked as the user types from now on, and the context
    // menu offers the checker's suggestions. Without a checker, nothing is
    // marked.
    void setSpellChecker(std::unique_ptr<SpellChecker> checker);
    SpellMarks *spellMarks() const { return m_spellMarks; }
    // The dictionary takes megabytes and a moment to read: `open` is called
    // once, when the box is first shown (at once if it is shown now), and
    // what it gives is set as the checker.
    void setSpellCheckerSource(std::function<std::unique_ptr<SpellChecker>()> open);

    // What the user is told when a change is refused.
    static const QString TooTallText;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void mergeFormatOnSelection(const QTextCharFormat &format);
    // Makes the change, unless it would take the document past the layout's
    // limit; then the document is put back as it was, the user told, and
    // false returned. changed gives, after the change, the positions between
    // which it lies. The one place the limit is kept.
    bool guardedEdit(const std::function<void()> &change, const std::function<std::pair<int, int>()> &changed);
    qreal guardWidth() const;
    qreal guardSlack(qreal height) const;
    // For guardedEdit: the range an edit that began at `start` changed, up
    // to where it left the cursor.
    std::function<std::pair<int, int>()> changedFrom(int start) const;
    void replaceWord(int start, int length, const QString &replacement);
    void openSpellCheckerSoon();

    SpellMarks *m_spellMarks = nullptr;
    std::function<std::unique_ptr<SpellChecker>()> m_openSpellChecker;
};

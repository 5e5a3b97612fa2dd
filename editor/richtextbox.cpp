#include "editor/richtextbox.h"

#include "controls/dialogs.h"
#include "editor/documentheight.h"
#include "editor/layoutlimit.h"
#include "editor/pastedtext.h"
#include "editor/spellmarks.h"
#include "spelling/spellchecker.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTextBlock>

const QString RichTextBox::TooTallText = QStringLiteral(
    "The document would grow longer than the word processor can lay out (about 8.4 million pixels from top to "
    "bottom), so this change was not made and the document is as it was. Use a smaller size, or keep less "
    "text in one document.");

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // Tab moves on through the window's tab order, as in the other controls.
    setTabChangesFocus(true);
}

void RichTextBox::setSelStyles(const Styles &styles)
{
    QTextCharFormat format;
    format.setFontWeight(styles.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.italic);
    format.setFontStrikeOut(styles.strikeThru);
    format.setFontUnderline(styles.underline);
    mergeFormatOnSelection(format);
}

void RichTextBox::setSelFontSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormatOnSelection(format);
}

QString RichTextBox::text() const
{
    return toPlainText();
}

void RichTextBox::setSpellChecker(std::unique_ptr<SpellChecker> checker)
{
    delete std::exchange(m_spellMarks, nullptr);
    if (!checker)
        return;
    m_spellMarks = new SpellMarks(document(), std::move(checker), this);
    connect(this, &QTextEdit::cursorPositionChanged, m_spellMarks,
            [this] { m_spellMarks->insertionPointMoved(textCursor().position()); });
}

void RichTextBox::setSpellCheckerSource(std::function<std::unique_ptr<SpellChecker>()> open)
{
    m_openSpellChecker = std::move(open);
    if (isVisible())
        openSpellCheckerSoon();
}

void RichTextBox::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    if (m_openSpellChecker)
        openSpellCheckerSoon();
}

void RichTextBox::openSpellCheckerSoon()
{
    // A turn of its own, after the box has painted.
    QTimer::singleShot(0, this, [this] {
        if (auto open = std::exchange(m_openSpellChecker, nullptr))
            setSpellChecker(open());
    });
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    const auto word = m_spellMarks ? m_spellMarks->misspeltAt(cursorForPosition(event->pos()).position())
                                   : std::nullopt;
    if (word && !isReadOnly()) {
        const auto [start, length] = *word;
        const QString misspelt = toPlainText().mid(start, length);
        SpellChecker *checker = m_spellMarks->checker();
        QAction *first = menu->actions().value(0);
        const QStringList suggestions = checker->suggestions(misspelt);
        for (const QString &suggestion : suggestions) {
            auto *action = new QAction(suggestion, menu.get());
            connect(action, &QAction::triggered, this,
                    [this, start, length, suggestion] { replaceWord(start, length, suggestion); });
            menu->insertAction(first, action);
        }
        if (suggestions.isEmpty()) {
            auto *none = new QAction(QStringLiteral("(No suggestions)"), menu.get());
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        menu->insertSeparator(first);
        auto *ignore = new QAction(QStringLiteral("Ignore"), menu.get());
        connect(ignore, &QAction::triggered, this, [this, misspelt] {
            m_spellMarks->checker()->ignore(misspelt);
            m_spellMarks->recheckAll();
        });
        menu->insertAction(first, ignore);
        auto *add = new QAction(QStringLiteral("Add to dictionary"), menu.get());
        connect(add, &QAction::triggered, this, [this, misspelt] {
            QString why;
            if (!m_spellMarks->checker()->addToDictionary(misspelt, &why))
                Dialogs::message(window(),
                                 QStringLiteral("\"%1\" is accepted until the program ends, but it could not be "
                                                "kept: %2.").arg(misspelt, why),
                                 QMessageBox::Warning);
            m_spellMarks->recheckAll();
        });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
    }
    menu->exec(event->globalPos());
}

void RichTextBox::replaceWord(int start, int length, const QString &replacement)
{
    // The menu was open while nothing else could change the text; still,
    // only a word that is there is replaced.
    if (start + length > document()->characterCount())
        return;
    QTextCursor word(document());
    word.setPosition(start + 1);
    const QTextCharFormat format = word.charFormat();
    guardedEdit(
        [&] {
            word.setPosition(start);
            word.setPosition(start + length, QTextCursor::KeepAnchor);
            word.insertText(replacement, format);
            setTextCursor(word);
        },
        [start, &replacement] { return std::pair(start, start + int(replacement.size())); });
}

void RichTextBox::mergeFormatOnSelection(const QTextCharFormat &format)
{
    // At the insertion point, what is typed next takes it; nothing of the
    // document changes.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        mergeCurrentCharFormat(format);
        return;
    }
    // On the selection: one merge; characters outside it stay as they are.
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    guardedEdit([&] { mergeCurrentCharFormat(format); }, [from, to] { return std::pair(from, to); });
}

qreal RichTextBox::guardWidth() const
{
    // A page without its vertical scroll bar widens when the bar comes: the
    // change is judged at the narrower width it will have then.
    const qreal width = DocumentHeight::lineWidth(document());
    return verticalScrollBar()->isVisible() ? width : width - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

qreal RichTextBox::guardSlack(qreal height) const
{
    // Without the bar the document is no taller than the view: at the
    // narrower width the rest of it may grow, never by more than itself.
    return verticalScrollBar()->isVisible() ? 0 : height;
}

bool RichTextBox::guardedEdit(const std::function<void()> &change, const std::function<std::pair<int, int>()> &changed)
{
    QTextDocument *doc = document();
    // An editor that was never shown has no page yet, and Qt lays nothing
    // out: there is nothing to keep within the limit.
    if (doc->pageSize().isNull()) {
        change();
        return true;
    }
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Every paragraph in its place first (the layout may still be at work
    // in the background): the change is judged against those places.
    const qreal oldHeight = layout->documentSize().height();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();

    // The change is made inside an edit block, so that Qt's layout meets it
    // only once the block ends, and only if it fits.
    QTextCursor block(doc);
    block.beginEditBlock();
    change();
    const auto [from, to] = changed();
    if (DocumentHeight::fitsAfterChange(doc, oldHeight, from, to, guardWidth(), guardSlack(oldHeight))) {
        block.endEditBlock();
        return true;
    }

    // Put back as it was, without the layout seeing the change: with no
    // page, the layout lays out nothing; with the page back, it lays the
    // document out afresh.
    const int scroll = verticalScrollBar()->value();
    const QSizeF page = doc->pageSize();
    doc->setPageSize(QSizeF());
    block.endEditBlock();
    doc->undo();
    doc->clearUndoRedoStacks(QTextDocument::RedoStack);
    doc->setPageSize(page);
    layout->documentSize();
    QTextCursor before(doc);
    before.setPosition(anchor);
    before.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(before);
    verticalScrollBar()->setValue(scroll);
    Dialogs::message(window(), TooTallText, QMessageBox::Warning);
    return false;
}

std::function<std::pair<int, int>()> RichTextBox::changedFrom(int start) const
{
    return [this, start] {
        const int after = textCursor().position();
        return std::pair(std::min(start, after), std::max(start, after));
    };
}

namespace {

// The text a key press types, as Qt's text control would type it; empty
// for keys that type nothing.
QString typedText(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return (event->modifiers() & Qt::ShiftModifier) ? QString(QChar::LineSeparator) : QStringLiteral("\n");
    const QString text = event->text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')))
        return text;
    return {};
}

// Keys that change the document without typing text.
bool deletes(QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Backspace)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine);
}

} // namespace

bool RichTextBox::event(QEvent *event)
{
    // The window's style and print keys (editor/editorkeys.h) come first;
    // Qt's editor would take Ctrl+U as "delete the line".
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
        for (const Qt::Key windowKey : {Qt::Key_B, Qt::Key_I, Qt::Key_U, Qt::Key_P})
            if (key == QKeyCombination(Qt::ControlModifier, windowKey)) {
                event->ignore();
                return false;
            }
    }
    return QTextEdit::event(event);
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    // Undo and redo only go back to documents that were laid out; a paste
    // is judged where it is inserted.
    const QString typed = typedText(event);
    if (isReadOnly() || document()->pageSize().isNull() || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::Paste) || (typed.isEmpty() && !deletes(event))) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Far from the limit a key goes through at once, as in any editor (and
    // typing stays one undo step per word).
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const QFontMetricsF typing(cursor.charFormat().font());
    const qreal oldHeight = document()->documentLayout()->documentSize().height();
    if (DocumentHeight::clearlyFits(document(), oldHeight, start, cursor.selectionEnd(), guardWidth(),
                                    guardSlack(oldHeight), int(typed.size()), typing.maxWidth(),
                                    typing.ascent() + typing.descent() + std::max<qreal>(typing.leading(), 0))) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    guardedEdit([&] { QTextEdit::keyPressEvent(event); }, changedFrom(start));
    event->accept();
    ensureCursorVisible();
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() || (event->commitString().isEmpty() && event->replacementLength() == 0)) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    const int start = textCursor().selectionStart() + std::min(0, event->replacementStart());
    guardedEdit([&] { QTextEdit::inputMethodEvent(event); }, changedFrom(start));
    event->accept();
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    const QTextDocumentFragment fragment = PastedText::fromMimeData(source, acceptRichText());
    if (fragment.isEmpty())
        return;
    const int start = textCursor().selectionStart();
    guardedEdit(
        [&] {
            QTextCursor cursor = textCursor();
            cursor.insertFragment(fragment);
            setTextCursor(cursor);
        },
        [this, start] { return std::pair(start, textCursor().position()); });
    ensureCursorVisible();
}

/*
 * Joins the address book's panel to its store: text typed in the boxes goes to the database, and
 * the store's current row comes back to them. Arrow clicks and the keys caught by eventFilter()
 * both end in bookcontrol_Click(), which writes, moves and shows, in that order. What counts as a
 * change is the difference between the boxes and m_shown, which showCurrent() and a successful
 * write bring up to date. The store's error text and remedy describe its last refusal, so messages
 * are built right after the call that failed.
 */
#include "panels/addressbook.h"

#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "panels/addressbookdesign.h"
#include "panels/textbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

AddressBook::AddressBook(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_addressbox(controls.require<Panel>("addressbox")), m_bookcontrol(controls.require<BookControl>("bookcontrol"))
{
    for (int i = 0; i < AddressBookStore::FieldCount; ++i) {
        // One index serves m_boxes, m_shown and the store's fields, so the order of Boxes has to
        // be that of fieldNames(): index 2 is "telephone" and "Telephone#".
        m_boxes[i] = controls.require<TextBox>(AddressBookLayout::Boxes[i]);
        m_boxes[i]->installEventFilter(this);
    }
    connect(controls.require<Label>("Label20"), &Label::clicked, this, &AddressBook::Label20_Click);
    controls.onClick("Command12", this, &AddressBook::Command12_Click);
    auto *close = controls.require<QAbstractButton>("Command12");
    close->installEventFilter(this);
    static_cast<Panel *>(m_addressbox)->setCancelButton(close);
    connect(m_bookcontrol, &BookControl::arrowClicked, this, &AddressBook::bookcontrol_Click);
    m_bookcontrol->setPositionText([this] { return positionText(); });
    // No book is open yet, so this leaves the boxes empty and read-only, with m_shown to match.
    showCurrent();
}

bool AddressBook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Page Down on the numeric keypad carries KeypadModifier; without the mask it would fail the
    // test for no modifier.
    const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
    std::optional<BookControl::Arrow> arrow;
    if (shift == Qt::NoModifier && key->key() == Qt::Key_PageDown)
        arrow = BookControl::Next;
    else if (shift == Qt::NoModifier && key->key() == Qt::Key_PageUp)
        arrow = BookControl::Previous;
    else if (shift == Qt::ControlModifier && key->key() == Qt::Key_Home)
        arrow = BookControl::First;
    else if (shift == Qt::ControlModifier && key->key() == Qt::Key_End)
        arrow = BookControl::Last;
    if (!arrow)
        return QObject::eventFilter(watched, event);
    bookcontrol_Click(*arrow);
    return true;
}

QString AddressBook::positionText()
{
    const auto position = m_store.position();
    if (!position)
        return m_store.isOpen() ? tr("No entry") : tr("The address book is not open");
    // With rowids 2, 5 and 9 and the current row at 5, the pair is 2 and 3: "Entry 2 of 3".
    return tr("Entry %1 of %2").arg(position->first).arg(position->second);
}

AddressBook::~AddressBook() = default;

void AddressBook::open(const QString &path)
{
    m_path = path;
    tryOpen();
}

bool AddressBook::tryOpen(bool quietSameFault)
{
    const bool opened = m_store.open(m_path);
    if (opened) {
        m_openingFault.clear();
    } else {
        const QString text = tr("The address book %1 could not be opened: %2.").arg(bookName(), m_store.errorText());
        // The whole message is compared, so a new cause is reported even on a quiet try. A try
        // from an arrow click is not quiet and repeats the same message.
        if (!quietSameFault || text != m_openingFault)
            report(text);
        m_openingFault = text;
    }
    // Needed after a failure too: the store has closed itself, and the boxes must be emptied and
    // locked.
    showCurrent();
    return opened;
}

QString AddressBook::bookName() const
{
    return QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
}

void AddressBook::Label20_Click()
{
    m_addressbox->show();
    if (!m_store.isOpen() && !m_path.isEmpty())
        tryOpen(true);
}

void AddressBook::Command12_Click()
{
    m_addressbox->hide();
}

void AddressBook::bookcontrol_Click(BookControl::Arrow arrow)
{
    if (!m_store.isOpen()) {
        // Nothing can be typed without a book: opening it is all there is.
        if (!m_path.isEmpty())
            tryOpen();
        return;
    }
    // Before the move, because showCurrent() overwrites the boxes with the row moved to.
    if (!writePendingChange()) {
        report(tr("Your change to the address book %1 could not be saved: %2. Your text stays in the boxes; %3")
                   .arg(bookName(), m_store.errorText(), whatToDo(tr("click an arrow"))));
        return;
    }
    // Indexed by the arrow's value, so the order here has to match BookControl::Arrow.
    static constexpr AddressBookStore::Move moves[] = {AddressBookStore::Move::First, AddressBookStore::Move::Previous,
                                                        AddressBookStore::Move::Next, AddressBookStore::Move::Last};
    // At the first or last row move() stays and still returns true; false here means the database
    // refused.
    if (!m_store.move(moves[arrow])) {
        report(tr("The address book %1 could not be read: %2.").arg(bookName(), m_store.errorText()));
        return;
    }
    showCurrent();
}

AddressBookStore::Entry AddressBook::boxTexts() const
{
    AddressBookStore::Entry texts;
    for (int i = 0; i < AddressBookStore::FieldCount; ++i)
        texts[i] = m_boxes[i]->text();
    return texts;
}

AddressBookStore::FieldSet AddressBook::changedFields() const
{
    AddressBookStore::FieldSet changed;
    // Text typed and then put back as it was counts as no change, which is the way out that
    // whatToDo() offers.
    for (int i = 0; i < AddressBookStore::FieldCount; ++i)
        changed[i] = m_boxes[i]->text() != m_shown[i];
    return changed;
}

bool AddressBook::hasPendingChange() const
{
    return changedFields().any();
}

bool AddressBook::writePendingChange()
{
    const AddressBookStore::FieldSet changed = changedFields();
    // Returns before the store is touched, so a book that cannot be written can still be paged
    // through.
    if (changed.none())
        return true;
    const AddressBookStore::Entry texts = boxTexts();
    if (!m_store.write(texts, changed))
        return false;
    // Only after a successful write: after a refusal the fields must still count as changed, so
    // that the next try writes them.
    m_shown = texts;
    return true;
}

bool AddressBook::writeBeforeClose()
{
    if (writePendingChange())
        return true;
    report(tr("Your change to the address book %1 could not be saved, so the window stays open: %2. Your text "
              "stays in the boxes; %3")
               .arg(bookName(), m_store.errorText(), whatToDo(tr("close the window"))));
    return false;
}

QString AddressBook::whatToDo(const QString &again) const
{
    // How to go on, for each cause; `again` is how the user tries again.
    switch (m_store.errorRemedy()) {
    case AddressBookStore::Remedy::TryAgainShortly:
        return tr("try again shortly: %1 once the other program has let go of the book.").arg(again);
    case AddressBookStore::Remedy::MakeWritable:
        return tr("it cannot be saved until the file and its folder can be written (whoever looks after this "
                  "computer can allow it); then %1. To leave it unsaved, put the entry back as it was.")
            .arg(again);
    case AddressBookStore::Remedy::FreeSpace:
        return tr("free some space on the disk, then %1.").arg(again);
    case AddressBookStore::Remedy::CheckDisk:
        return tr("make sure the disk is there and works, then %1.").arg(again);
    case AddressBookStore::Remedy::ChangeEntry:
        break;
    }
    return tr("change the entry so that it can be saved, or put it back as it was, then %1.").arg(again);
}

void AddressBook::showCurrent()
{
    const AddressBookStore::Entry &entry = m_store.current();
    for (int i = 0; i < AddressBookStore::FieldCount; ++i) {
        m_boxes[i]->setText(entry[i]);
        // Has to follow setText(), as it reads back what the box made of the entry.
        m_shown[i] = m_boxes[i]->text();
        // With no row to write to, typing would only be lost.
        m_boxes[i]->setReadOnly(!m_store.hasCurrent());
    }
    m_bookcontrol->positionChanged();
}

void AddressBook::report(const QString &text) const
{
    Dialogs::message(m_window, text, QMessageBox::Critical);
}

#include "panels/addressbook.h"

#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "panels/addressbookdesign.h"
#include "panels/textbox.h"

AddressBook::AddressBook(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_addressbox(controls.require<Panel>("addressbox"))
{
    for (int i = 0; i < AddressBookStore::FieldCount; ++i)
        m_boxes[i] = controls.require<TextBox>(AddressBookLayout::Boxes[i]);
    connect(controls.require<Label>("Label20"), &Label::clicked, this, &AddressBook::Label20_Click);
    connect(controls.require<PictureButton>("Command12"), &QAbstractButton::clicked, this,
            &AddressBook::Command12_Click);
    connect(controls.require<BookControl>("bookcontrol"), &BookControl::arrowClicked, this,
            &AddressBook::bookcontrol_Click);
    showCurrent();
}

AddressBook::~AddressBook() = default;

void AddressBook::open(const QString &path)
{
    if (!m_store.open(path))
        report(m_store.errorText());
    showCurrent();
}

void AddressBook::Label20_Click()
{
    m_addressbox->show();
}

void AddressBook::Command12_Click()
{
    m_addressbox->hide();
}

void AddressBook::bookcontrol_Click(BookControl::Arrow arrow)
{
    if (!m_store.isOpen())
        return;
    if (!writePendingChange()) {
        report(m_store.errorText());
        return;
    }
    static constexpr AddressBookStore::Move moves[] = {AddressBookStore::Move::First, AddressBookStore::Move::Previous,
                                                        AddressBookStore::Move::Next, AddressBookStore::Move::Last};
    if (!m_store.move(moves[arrow])) {
        report(m_store.errorText());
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
    if (changed.none())
        return true;
    const AddressBookStore::Entry texts = boxTexts();
    if (!m_store.write(texts, changed))
        return false;
    m_shown = texts;
    return true;
}

bool AddressBook::writeBeforeClose()
{
    if (writePendingChange())
        return true;
    report(tr("Your change to the address book could not be saved, so the window stays open. "
              "Try again, or put the entry back as it was, and close the window then.\n\n%1")
               .arg(m_store.errorText()));
    return false;
}

void AddressBook::showCurrent()
{
    const AddressBookStore::Entry &entry = m_store.current();
    for (int i = 0; i < AddressBookStore::FieldCount; ++i) {
        m_boxes[i]->setText(entry[i]);
        m_shown[i] = m_boxes[i]->text();
        // With no row to write to, typing would only be lost.
        m_boxes[i]->setReadOnly(!m_store.hasCurrent());
    }
}

void AddressBook::report(const QString &text) const
{
    Dialogs::message(m_window, text, QMessageBox::Critical);
}

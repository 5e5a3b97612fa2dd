#pragma once

#include "panels/addressbookstore.h"
#include "panels/bookcontrol.h"

#include <QObject>
#include <array>

class Controls;
class TextBox;

// The address book: "AddressBook" opens its panel over the web view, the
// five boxes show the current row of the book, the navigator's arrows write
// a pending change and move, "Close" hides the panel. Every refusal of the
// database becomes one message box with the engine's text; the typed text
// is never dropped.
class AddressBook : public QObject
{
    Q_OBJECT
public:
    // Takes its controls from the window's (the panel's contents built from
    // addressBookDesign()); its messages belong to the window.
    explicit AddressBook(const Controls &controls);
    ~AddressBook() override;

    // Opens the book. A fault gives one message and leaves the boxes empty
    // and the arrows without effect.
    void open(const QString &path);

    bool hasPendingChange() const;
    // At a normal close of the window: writes a pending change; false, after
    // saying so, when it could not be written.
    bool writeBeforeClose();

    const AddressBookStore &store() const { return m_store; }

private slots:
    void Label20_Click();
    // Hiding writes nothing: a pending change waits in the boxes.
    void Command12_Click();
    // An arrow of the navigator: writes a pending change, then moves and
    // shows the current row again. A refused write keeps the typed text and
    // does not move.
    void bookcontrol_Click(BookControl::Arrow arrow);

private:
    AddressBookStore::Entry boxTexts() const;
    AddressBookStore::FieldSet changedFields() const;
    bool writePendingChange();
    void showCurrent();
    void report(const QString &text) const;

    QWidget *m_window;
    QWidget *m_addressbox;
    std::array<TextBox *, AddressBookStore::FieldCount> m_boxes{};
    // What each box showed when its row was shown: the box's own reading of
    // the field, so that an untouched box never counts as changed.
    AddressBookStore::Entry m_shown;
    AddressBookStore m_store;
};

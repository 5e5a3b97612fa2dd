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
// database becomes one message box that names the file and the cause in
// plain words; the typed text is never dropped. A book that could not be
// opened is tried again at the next arrow click and the panel's next
// opening.
class AddressBook : public QObject
{
    Q_OBJECT
public:
    // Takes its controls from the window's (the panel's contents built from
    // addressBookDesign()); its messages belong to the window, which opens
    // the book once it is on screen.
    explicit AddressBook(const Controls &controls);
    ~AddressBook() override;

    // Opens the book. A fault gives one message and leaves the boxes empty
    // (taking no text) until the book opens at a later try.
    void open(const QString &path);

    bool hasPendingChange() const;
    // At a normal close of the window: writes a pending change; false, after
    // saying so, when it could not be written.
    bool writeBeforeClose();

    // Read only, for a look at what the book holds (the tests compare it with its file).
    const AddressBookStore &store() const { return m_store; }

protected:
    // With the focus anywhere in the panel, Page Down / Page Up and
    // Ctrl+Home / Ctrl+End are the navigator's arrows, before a box takes
    // them for its cursor.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Opening the panel tries again a book that could not be opened.
    void Label20_Click();
    // Hiding writes nothing: a pending change waits in the boxes.
    void Command12_Click();
    // An arrow of the navigator: writes a pending change, then moves and
    // shows the current row again. A refused write keeps the typed text and
    // does not move. With the book not open, it tries to open it.
    void bookcontrol_Click(BookControl::Arrow arrow);

private:
    // quietSameFault: a failure for the cause already reported is not
    // reported again.
    bool tryOpen(bool quietSameFault = false);
    QString bookName() const;
    QString positionText();
    AddressBookStore::Entry boxTexts() const;
    AddressBookStore::FieldSet changedFields() const;
    bool writePendingChange();
    void showCurrent();
    void report(const QString &text) const;
    // What the user can do about the last refusal to write; `again` names
    // how to try again ("click an arrow").
    QString whatToDo(const QString &again) const;

    QWidget *m_window;
    QWidget *m_addressbox;
    BookControl *m_bookcontrol;
    QString m_path;
    QString m_openingFault; // the last failure to open the book, as reported
    std::array<TextBox *, AddressBookStore::FieldCount> m_boxes{};
    // What each box showed when its row was shown: the box's own reading of
    // the field, so that an untouched box never counts as changed.
    AddressBookStore::Entry m_shown;
    AddressBookStore m_store;
};

#pragma once

#include <QObject>
#include <QUrl>

class ComboBox;
class Places;
class QTreeWidget;
class QWidget;

// The pop-up beneath the address box: from the first character the user
// types, up to 8 pages of history and bookmarks that have a word starting
// with it (Places::suggest), each row its title and address. Nothing is
// written into the box. Down and Up choose a row, Return opens the chosen
// one (with none chosen Return goes to the box as ever), a click opens
// one, Esc closes the pop-up, Shift+Delete takes the chosen page out of
// history.
class AddressSuggestions : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 8;

    AddressSuggestions(ComboBox *box, Places *places, QWidget *window);

    // The pop-up, for whoever inspects what it shows.
    QTreeWidget *list() const { return m_list; }
    void close();

signals:
    // The user chose the row of url.
    void chosen(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void suggestFor(const QString &typed);
    void place();
    // Down (1) or Up (-1): the next row, or none past either end.
    void step(int by);
    QUrl chosenUrl() const;
    bool takesKey(int key, Qt::KeyboardModifiers modifiers) const;

    ComboBox *m_box;
    Places *m_places;
    QWidget *m_window;
    QTreeWidget *m_list;
    QString m_typed;
};

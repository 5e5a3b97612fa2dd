#pragma once

#include <QFrame>
#include <QUrl>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;

// A list of pages laid over the web view, with a search box that has the
// focus while it is open: typing filters the list, Up and Down (and Page
// Up, Page Down) choose, Return opens the chosen page, Delete takes it out
// (in the box: once its cursor is at the end, where Delete removes no
// text), Esc or "Close" closes the panel and the focus goes back where it
// was. History and bookmarks are two of these.
class PlacesPanel : public QFrame
{
    Q_OBJECT
public:
    // Opens the panel over `over`'s place in the window, filled afresh.
    void openOver(QWidget *over);
    void close();

    QLineEdit *searchBox() const { return m_search; }
    QTreeWidget *list() const { return m_list; }
    // The address of the chosen row; empty for none or a heading.
    QUrl chosenUrl() const;

signals:
    // The user opens url.
    void opened(const QUrl &url);

protected:
    PlacesPanel(const QString &name, const QString &title, QWidget *window);

    // Fills the list for what is typed.
    virtual void fill(const QString &words) = 0;
    virtual void remove(QTreeWidgetItem *item) = 0;
    // Keys of the panel's own beyond those above; true when taken.
    virtual bool panelKey(QKeyEvent *) { return false; }
    // Fills again, keeping the choice of row where it can.
    void refill();
    // The first row that can be chosen, chosen.
    void chooseFirst();
    QHBoxLayout *buttons() const { return m_buttons; }

    static constexpr int UrlRole = Qt::UserRole;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int by);

    QLineEdit *m_search;
    QTreeWidget *m_list;
    QHBoxLayout *m_buttons;
};

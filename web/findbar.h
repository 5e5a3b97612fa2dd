#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEnginePage;

// Find in page: a small bar along the bottom edge of the web view, shown
// only while in use. The engine searches as the user types and highlights
// the matches; the bar says which match is current ("2 of 5") or that there
// is none. Enter and Shift+Enter go to the next and previous match, Esc
// closes the bar and the highlighting goes with it. One search runs at a
// time: the engine answers a search started while another runs with
// "nothing found" for the first, and may drop a step, so the next waits.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    void setPage(QWebEnginePage *page);

    // Shows the bar with the focus in its field, the text there selected.
    void open();
    void findNext();
    void findPrevious();
    // Hides the bar, clears the highlighting and gives the focus back to the page.
    void dismiss();

    QString text() const;
    // What the bar says about the matches: "2 of 5", "not found", or nothing.
    QString status() const;

    // Lays the bar along the bottom edge of `area`, in its parent's coordinates.
    void placeAlongBottom(const QRect &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Search
    {
        QString text;
        bool backwards = false;
    };

    void find(bool backwards);
    void startNext();
    void stopSearching();
    void onFound(const QWebEngineFindTextResult &result);
    void showNotFound(bool notFound);

    QPointer<QWebEnginePage> m_page;
    QList<Search> m_waiting;
    bool m_searching = false;
    QTimer m_unanswered;
    QLineEdit *m_field;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_status;
    QToolButton *m_close;
};

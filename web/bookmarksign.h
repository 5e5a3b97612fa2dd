#pragma once

#include <QLabel>

class QLineEdit;

// The star at the end of the address box while the page shown is
// bookmarked; a click on it offers to take the bookmark away (as Ctrl+D
// does). The box's text ends before it.
class BookmarkSign : public QLabel
{
    Q_OBJECT
public:
    explicit BookmarkSign(QLineEdit *box);

    void showFor(bool bookmarked);

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QLineEdit *m_box;
};

#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// A line of news about the page along the top edge of the web view, shown
// until it is closed or the view goes to another page: what a browser says
// without a box that must be answered (a download it refused).
class NoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent = nullptr);

    void say(const QString &text);
    QString text() const;

    // Lays the bar along the top edge of `area`, in its parent's coordinates.
    void placeAlongTop(const QRect &area);

private:
    QLabel *m_text;
    QToolButton *m_close;
};

#pragma once

#include <QFrame>
#include <QUrl>

class QLabel;
class QPushButton;

// What the view shows over a page whose render process ended again right
// after it was loaded again: that it stopped working, its address, and a
// button that loads it again in a new render process. It lies over the page
// rather than replacing it, so that the page's place in the history stays.
class StoppedPage : public QFrame
{
    Q_OBJECT
public:
    explicit StoppedPage(QWidget *parent = nullptr);

    void showFor(const QUrl &url);
    QString text() const;

signals:
    void reloadRequested();

private:
    QLabel *m_text;
    QPushButton *m_reload;
};

#pragma once

#include <QFrame>
#include <QUrl>

class QLabel;
class QPushButton;

// What the view shows in place of a page whose site is known to spread
// harmful software: that it was not opened and why, its address, and a
// way back to the page before.
class HarmfulPage : public QFrame
{
    Q_OBJECT
public:
    explicit HarmfulPage(QWidget *parent = nullptr);

    void showFor(const QUrl &url, bool canGoBack);
    QString text() const;

signals:
    void backRequested();

private:
    QLabel *m_text;
    QPushButton *m_back;
};

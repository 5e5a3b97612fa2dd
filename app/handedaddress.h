#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <QUrl>

class Controls;
class DisplayModes;
class WebView;
class QWidget;

// Opens what a second start of the program handed over: the window comes
// to the front, and the address opens in a new tab of the web view, as
// Navigate opens it. While the splash is up or a message box waits for the user, the
// addresses wait too, and open in the order they came when they are gone.
class HandedAddress : public QObject
{
    Q_OBJECT
public:
    HandedAddress(const Controls &controls, DisplayModes *modes);

    // An empty address only raises the window.
    void open(const QUrl &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWhenFree();

    static constexpr qsizetype MaxWaiting = 50;

    QWidget *m_window;
    WebView *m_web;
    DisplayModes *m_modes;
    QList<QUrl> m_waiting;
    QPointer<QWidget> m_watchedBox;
};

#pragma once

#include "panels/websitelist.h"

#include <QList>
#include <QObject>
#include <QPoint>

class Controls;
class Label;
class WebView;
class QKeyEvent;
class QWidget;

// The website directory and the promotional links of the bottom strip: the
// directory opens over the web view, the link under the pointer lights up,
// and a click on a link opens its site.
class WebsiteDirectory : public QObject
{
    Q_OBJECT
public:
    // Takes its controls from the window's, the window itself among them:
    // moves over the window's own background end every highlight.
    explicit WebsiteDirectory(const Controls &controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void list_Click();
    void cancel_Click();
    // site3_Click to site25_Click and site3_MouseMove to site25_MouseMove,
    // by the link's number.
    void site_Click(int link);
    void site_MouseMove(int link, Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void websitelist_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void Form_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void site1_Click();
    void add_Click();
    void getwebsite_Click();

private:
    void paint(const QList<WebsiteList::Paint> &paints) const;
    void closePanels() const;
    // Up and Down step through the links in reading order, lit as the
    // pointer lights them; Return opens the one lit. The links stay out of
    // the window's tab order.
    bool linkKey(const QKeyEvent *event);
    void setKeyLink(int index);

    QWidget *m_window;
    WebView *m_web;
    QWidget *m_websitelist;
    QList<QWidget *> m_panels; // every overlay panel, which the promotional links close
    QList<Label *> m_links;    // site3 to site25
    QWidget *m_cancel;
    QList<int> m_keyOrder;     // the links' numbers, column by column, top to bottom
    int m_keyLink = -1;        // index in m_keyOrder; -1 for none
};

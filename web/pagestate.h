#pragma once

#include <QLabel>
#include <QWidget>

class QWebEnginePage;

// A thin line along the top edge of a page while it loads, as long as the
// load has come.
class ProgressLine : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressLine(QWidget *parent = nullptr);

    // Follows the page's loads: shown from a load's start to its end.
    void follow(QWebEnginePage *page);
    // Across the top of `area`.
    void placeAlongTop(const QRect &area);
    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setProgress(int percent);

    int m_progress = 0;
};

// The address of the link under the mouse, in a small box at the bottom-left
// corner of the page; gone when the mouse leaves the link.
class LinkBox : public QLabel
{
    Q_OBJECT
public:
    explicit LinkBox(QWidget *parent = nullptr);

    void follow(QWebEnginePage *page);
    // At the bottom-left of `area`.
    void placeInCorner(const QRect &area);

private:
    void showLink(const QUrl &url);
    QRect m_area;
};

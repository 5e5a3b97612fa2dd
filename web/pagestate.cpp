#include "web/pagestate.h"

#include <QPainter>
#include <QWebEnginePage>

namespace {
constexpr int LineHeight = 3;
// The link box takes at most this share of the page's width.
constexpr qreal LinkBoxShare = 0.6;
}

ProgressLine::ProgressLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ProgressLine::follow(QWebEnginePage *page)
{
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        setProgress(0);
        show();
        raise();
    });
    connect(page, &QWebEnginePage::loadProgress, this, &ProgressLine::setProgress);
    connect(page, &QWebEnginePage::loadFinished, this, [this, page] {
        // The end of a load that another replaced.
        if (page->isLoading())
            return;
        hide();
        setProgress(0);
    });
}

void ProgressLine::placeAlongTop(const QRect &area)
{
    setGeometry(area.left(), area.top(), area.width(), LineHeight);
}

void ProgressLine::setProgress(int percent)
{
    percent = qBound(0, percent, 100);
    if (percent == m_progress)
        return;
    m_progress = percent;
    update();
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A sliver even at the start, so that a load is seen to have begun.
    const int done = qMax(width() * m_progress / 100, width() / 50);
    painter.fillRect(QRect(0, 0, done, height()), palette().color(QPalette::Highlight));
}

LinkBox::LinkBox(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("linkBox"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    setMargin(2);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    hide();
}

void LinkBox::follow(QWebEnginePage *page)
{
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &url) { showLink(QUrl(url)); });
    // A new page has no link under the mouse until it says so.
    connect(page, &QWebEnginePage::loadStarted, this, &QWidget::hide);
}

void LinkBox::placeInCorner(const QRect &area)
{
    m_area = area;
    if (!isVisible())
        return;
    const int width = qMin(sizeHint().width(), int(area.width() * LinkBoxShare));
    const int height = sizeHint().height();
    setGeometry(area.left(), area.bottom() + 1 - height, width, height);
}

void LinkBox::showLink(const QUrl &url)
{
    if (url.isEmpty()) {
        hide();
        return;
    }
    // As the address box would show it, the password never.
    const QString address = url.toDisplayString(QUrl::RemovePassword);
    const int room = int(m_area.width() * LinkBoxShare) - 2 * (margin() + frameWidth());
    setText(fontMetrics().elidedText(address, Qt::ElideMiddle, qMax(room, 0)));
    show();
    raise();
    placeInCorner(m_area);
}

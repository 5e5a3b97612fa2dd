#include "web/fullscreenwindow.h"

#include "web/pageview.h"

#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How long the hint on how to leave stays up.
constexpr int HintMs = 4000;
}

FullScreenWindow::FullScreenWindow(QWebEnginePage *page, QWebEngineView *pageView)
    // A window of the browser's own: it never keeps the program running
    // once the browser's window has closed.
    : QWidget(pageView->window(), Qt::Window), m_view(new PageView(this)), m_page(page), m_pageView(pageView), m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("fullscreen"));
    setWindowTitle(pageView->window()->windowTitle());
    setWindowIcon(pageView->window()->windowIcon());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_hint->setObjectName(QStringLiteral("fullscreenhint"));
    m_hint->setText(QStringLiteral("Press Esc to leave full screen"));
    m_hint->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 160); color: white; padding: 8px 16px;"));
    m_hint->adjustSize();
    QTimer::singleShot(HintMs, m_hint, &QWidget::hide);

    // Esc always leaves, whatever has the focus in the page.
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, &FullScreenWindow::leaveRequested);

    m_view->setPage(page);
    // On the screen the page was on, and covering it even where no window
    // manager makes a window full screen.
    QScreen *screen = pageView->screen();
    setScreen(screen);
    setGeometry(screen->geometry());
    showFullScreen();
    m_hint->raise();
    m_view->setFocus();
}

FullScreenWindow::~FullScreenWindow()
{
    giveBack();
}

void FullScreenWindow::giveBack()
{
    // Only once: a view without a page would make a new one of its own.
    if (m_page && m_pageView)
        m_pageView->setPage(m_page);
    m_page = nullptr;
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_hint->move((width() - m_hint->width()) / 2, 24);
}

void FullScreenWindow::closeEvent(QCloseEvent *event)
{
    // The page decides, then the window goes back with it.
    event->ignore();
    emit leaveRequested();
}

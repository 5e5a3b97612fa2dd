#include "web/tabset.h"

#include "web/pagetab.h"
#include "web/pageview.h"
#include "web/tabfreezer.h"
#include "web/webpage.h"

#include "controls/addresses.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Closed tabs kept for reopening.
constexpr int MaxClosed = 20;
// A tab's title is cut to this width; the whole is its tooltip.
constexpr int TitleWidth = 200;
}

TabSet::TabSet(std::function<PageTab *()> make, QWidget *parent)
    : QWidget(parent), m_make(std::move(make)), m_strip(new QTabBar(this)), m_stack(new QStackedWidget(this)),
      m_freezer(new TabFreezer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_strip->setObjectName(QStringLiteral("tabs"));
    m_strip->setDocumentMode(true);
    m_strip->setTabsClosable(true);
    m_strip->setMovable(true);
    m_strip->setExpanding(false);
    m_strip->setUsesScrollButtons(true);
    m_strip->setElideMode(Qt::ElideRight);
    // The keys go from tab to tab; the window's Tab order stays as designed.
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->hide();
    m_strip->installEventFilter(this);
    connect(m_strip, &QTabBar::currentChanged, this, [this](int index) {
        if (PageTab *tab = at(index))
            show(tab);
    });
    connect(m_strip, &QTabBar::tabMoved, this, [this](int from, int to) {
        m_tabs.move(from, to);
        emit changed();
    });
    connect(m_strip, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (PageTab *tab = at(index))
            close(tab);
    });
    layout->addWidget(m_strip);
    layout->addWidget(m_stack);
}

TabSet::~TabSet()
{
    qDeleteAll(std::exchange(m_tabs, {}));
    delete m_stack;
}

int TabSet::currentIndex() const
{
    return int(m_tabs.indexOf(m_current));
}

PageTab *TabSet::at(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr;
}

PageTab *TabSet::add(int index)
{
    PageTab *tab = m_make();
    tab->page()->openInNewTab = [this](const QUrl &url, bool background) { openFromPage(url, background); };
    connect(tab, &PageTab::titleChanged, this, [this, tab] { retitle(tab); });
    connect(tab, &PageTab::changed, this, &TabSet::changed);
    connect(tab->page(), &QWebEnginePage::iconChanged, this, [this, tab](const QIcon &icon) {
        if (const qsizetype at = m_tabs.indexOf(tab); at >= 0)
            m_strip->setTabIcon(int(at), icon);
    });
    index = qBound(0, index, count());
    m_tabs.insert(index, tab);
    m_stack->addWidget(tab);
    m_strip->insertTab(index, QStringLiteral("New tab"));
    m_freezer->behind(tab->page());
    return tab;
}

void TabSet::retitle(PageTab *tab)
{
    const qsizetype at = m_tabs.indexOf(tab);
    if (at < 0)
        return;
    const QString text = tab->title();
    m_strip->setTabText(int(at), m_strip->fontMetrics().elidedText(text, Qt::ElideRight, TitleWidth));
    m_strip->setTabToolTip(int(at), text);
}

void TabSet::show(PageTab *tab)
{
    if (tab == m_current)
        return;
    const bool another = m_current != nullptr;
    const bool focused = another && isAncestorOf(QApplication::focusWidget());
    if (another)
        m_freezer->behind(m_current->page());
    m_freezer->inFront(tab->page());
    tab->openRestored();
    m_current = tab;
    m_opened = 0;
    m_stack->setCurrentWidget(tab);
    m_strip->setCurrentIndex(int(m_tabs.indexOf(tab)));
    // Only now that the page before is behind: a view resized just before
    // it is hidden never draws at its new size, and once the engine drops
    // the last picture it kept of it, it goes on asking for frames sixty
    // times a second. Behind, it keeps its size until it comes in front.
    updateStrip();
    setFocusProxy(tab);
    if (focused)
        tab->view()->setFocus(Qt::TabFocusReason);
    emit shown(tab, another);
    emit changed();
}

void TabSet::close(PageTab *tab, bool reopenable)
{
    emit closing(tab);
    if (reopenable) {
        if (const QByteArray history = tab->closedHistory(); !history.isEmpty())
            m_closed.append(history);
        while (m_closed.size() > MaxClosed)
            m_closed.removeFirst();
    }
    // Never an empty view: the last tab gives way to one on the home page.
    if (m_tabs.size() == 1)
        add(1)->load(QUrl(Addresses::Home));
    const int at = int(m_tabs.indexOf(tab));
    if (tab == m_current)
        show(m_tabs.value(at + 1, m_tabs.value(at - 1)));
    m_tabs.removeAt(at);
    m_strip->removeTab(at);
    updateStrip();
    m_stack->removeWidget(tab);
    tab->hide();
    emit changed();
    // A dialog the page has up ends first: the page waits inside it. Later,
    // as this may come from inside the tab's own signal.
    tab->page()->userNavigates([gone = QPointer<PageTab>(tab)] {
        if (gone)
            gone->deleteLater();
    }, false);
}

void TabSet::reopenClosed()
{
    if (!m_current || m_closed.isEmpty())
        return;
    PageTab *tab = add(besideCurrent());
    tab->openHistory(m_closed.takeLast());
    show(tab);
}

void TabSet::next(int steps)
{
    const int n = count();
    if (n < 2 || !m_current)
        return;
    show(m_tabs[((currentIndex() + steps) % n + n) % n]);
}

void TabSet::showIndex(int index)
{
    if (m_tabs.isEmpty())
        return;
    if (PageTab *tab = at(index < 0 ? count() - 1 : index))
        show(tab);
}

int TabSet::besideCurrent()
{
    return currentIndex() + 1 + m_opened++;
}

void TabSet::openFromPage(const QUrl &url, bool background)
{
    if (!m_current)
        return;
    PageTab *tab = add(besideCurrent());
    tab->load(url);
    if (background)
        updateStrip();
    else
        show(tab);
}

void TabSet::updateStrip()
{
    m_strip->setVisible(m_tabs.size() >= 2);
}

void TabSet::setFreezeDelay(std::chrono::milliseconds delay)
{
    m_freezer->setDelay(delay);
}

SavedSession TabSet::session() const
{
    SavedSession session;
    for (PageTab *tab : m_tabs) {
        const std::optional<SavedTab> saved = tab->saved();
        if (!saved)
            continue;
        if (tab == m_current)
            session.current = int(session.tabs.size());
        session.tabs.append(*saved);
    }
    return session;
}

void TabSet::restore(const SavedSession &session, bool replace)
{
    const QList<PageTab *> before = replace ? m_tabs : QList<PageTab *>();
    PageTab *front = nullptr;
    for (qsizetype i = 0; i < session.tabs.size(); ++i) {
        PageTab *tab = append();
        tab->restoreLater(session.tabs[i]);
        if (i == session.current || !front)
            front = tab;
    }
    if (front)
        show(front);
    for (PageTab *tab : before)
        close(tab, false);
}

bool TabSet::eventFilter(QObject *watched, QEvent *event)
{
    // A middle click closes the tab under it.
    if (watched == m_strip && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        PageTab *tab = at(m_strip->tabAt(mouse->position().toPoint()));
        if (mouse->button() == Qt::MiddleButton && tab) {
            close(tab);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

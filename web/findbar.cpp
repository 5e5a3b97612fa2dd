#include "web/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace {
// How long a search may go unanswered before the next one starts anyway.
constexpr int UnansweredMs = 3000;

QToolButton *barButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The focus stays in the field, where Enter and Esc work.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}

FindBar::FindBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("findbar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findtext"));
    m_field->setPlaceholderText(QStringLiteral("Find in page"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    // Out of the window's tab chain while the bar is hidden.
    m_field->setFocusPolicy(Qt::NoFocus);
    m_previous = barButton(this, "findprevious", QStringLiteral("Previous"), QStringLiteral("Previous match (Shift+F3)"));
    m_previous->setArrowType(Qt::UpArrow);
    m_next = barButton(this, "findnext", QStringLiteral("Next"), QStringLiteral("Next match (F3)"));
    m_next->setArrowType(Qt::DownArrow);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findstatus"));
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("9999 of 9999")));
    m_close = barButton(this, "findclose", QStringLiteral("Close"), QStringLiteral("Close (Esc)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    layout->addWidget(m_field, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_status);
    layout->addStretch(0);
    layout->addWidget(m_close);

    connect(m_field, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindBar::dismiss);

    // A search the engine never answers (its page went away meanwhile)
    // does not hold up the next.
    m_unanswered.setSingleShot(true);
    m_unanswered.setInterval(UnansweredMs);
    connect(&m_unanswered, &QTimer::timeout, this, [this] {
        m_searching = false;
        startNext();
    });
    hide();
}

void FindBar::setPage(QWebEnginePage *page)
{
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (!page)
        return;
    connect(page, &QWebEnginePage::findTextFinished, this, &FindBar::onFound);
    // A new page ends the search in the old one; Enter or F3 searches the
    // new one.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_waiting.clear();
        m_searching = false;
        m_unanswered.stop();
        m_status->clear();
        showNotFound(false);
    });
}

void FindBar::open()
{
    show();
    raise();
    m_field->setFocusPolicy(Qt::StrongFocus);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::findNext()
{
    if (!isVisible())
        open();
    find(false);
}

void FindBar::findPrevious()
{
    if (!isVisible())
        open();
    find(true);
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    const bool hadFocus = isAncestorOf(QWidget::focusWidget());
    hide();
    m_field->setFocusPolicy(Qt::NoFocus);
    stopSearching();
    if (hadFocus && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

QString FindBar::text() const { return m_field->text(); }
QString FindBar::status() const { return m_status->text(); }

void FindBar::placeAlongBottom(const QRect &area)
{
    const int height = sizeHint().height();
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        const auto *key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
            ? static_cast<QKeyEvent *>(event)
            : nullptr;
        // Esc belongs to the bar while the focus is in it, even where the
        // window would otherwise stop a loading page with it.
        if (key && key->key() == Qt::Key_Escape) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                dismiss();
            return true;
        }
        if (key && event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::find(bool backwards)
{
    if (!m_page)
        return;
    const QString text = m_field->text();
    if (text.isEmpty()) {
        stopSearching();
        return;
    }
    // Steps asked for an older text are overtaken by the new text.
    m_waiting.removeIf([&text](const Search &search) { return search.text != text; });
    m_waiting.append({text, backwards});
    if (!m_searching)
        startNext();
}

void FindBar::startNext()
{
    if (m_searching || m_waiting.isEmpty() || !m_page)
        return;
    const Search search = m_waiting.takeFirst();
    m_searching = true;
    m_unanswered.start();
    m_page->findText(search.text, search.backwards ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::stopSearching()
{
    m_waiting.clear();
    m_searching = false;
    m_unanswered.stop();
    if (m_page)
        m_page->findText(QString()); // ends the search and its highlighting
    m_status->clear();
    showNotFound(false);
}

void FindBar::onFound(const QWebEngineFindTextResult &result)
{
    if (!m_searching)
        return; // the answer to ending a search
    m_searching = false;
    m_unanswered.stop();
    // Only the last answer is shown: the ones before it would flicker.
    // The next search starts once the engine is out of its notification.
    if (!m_waiting.isEmpty()) {
        QMetaObject::invokeMethod(this, &FindBar::startNext, Qt::QueuedConnection);
        return;
    }
    if (result.numberOfMatches() == 0) {
        m_status->setText(QStringLiteral("not found"));
        showNotFound(true);
        return;
    }
    m_status->setText(QStringLiteral("%1 of %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
    showNotFound(false);
}

// The pale red that browsers give a find field without a match.
static const QColor NotFoundBackground(0xff, 0xdd, 0xdd);

void FindBar::showNotFound(bool notFound)
{
    QPalette palette = m_field->parentWidget()->palette();
    if (notFound)
        palette.setColor(QPalette::Base, NotFoundBackground);
    m_field->setPalette(palette);
}

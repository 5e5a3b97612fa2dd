#include "panels/placespanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

PlacesPanel::PlacesPanel(const QString &name, const QString &title, QWidget *window)
    : QFrame(window), m_search(new QLineEdit), m_list(new QTreeWidget), m_buttons(new QHBoxLayout)
{
    setObjectName(name);
    setAccessibleName(title);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(name + QStringLiteral("Close"));
    m_search->setObjectName(name + QStringLiteral("Search"));
    m_search->setAccessibleName(QStringLiteral("Search %1").arg(title.toLower()));
    m_search->setPlaceholderText(QStringLiteral("Search %1").arg(title.toLower()));
    m_search->setClearButtonEnabled(true);
    m_list->setObjectName(name + QStringLiteral("List"));
    m_list->setAccessibleName(title);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Address")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addWidget(m_search, 1);
    top->addWidget(closeButton);
    m_buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list);
    layout->addLayout(m_buttons);
    setTabOrder(m_search, m_list);

    connect(closeButton, &QPushButton::clicked, this, &PlacesPanel::close);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &words) {
        fill(words);
        chooseFirst();
    });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QUrl url = item->data(0, UrlRole).toUrl();
        if (url.isEmpty())
            return;
        close();
        emit opened(url);
    });
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    hide();
}

void PlacesPanel::openOver(QWidget *over)
{
    setGeometry(QRect(over->mapTo(parentWidget(), QPoint(0, 0)), over->size()));
    m_search->clear();
    fill(QString());
    chooseFirst();
    show();
    raise();
    m_search->setFocus(Qt::ShortcutFocusReason);
}

void PlacesPanel::close()
{
    // The window's focus keeper gives the focus back.
    hide();
}

QUrl PlacesPanel::chosenUrl() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, UrlRole).toUrl() : QUrl();
}

void PlacesPanel::refill()
{
    const QUrl before = chosenUrl();
    const int row = m_list->currentIndex().row();
    fill(m_search->text());
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        if (!before.isEmpty() && (*it)->data(0, UrlRole).toUrl() == before) {
            m_list->setCurrentItem(*it);
            return;
        }
    chooseFirst();
    // Near where the removed row was.
    for (int i = 0; i < row; ++i)
        choose(1);
}

void PlacesPanel::chooseFirst()
{
    for (QTreeWidgetItemIterator it(m_list, QTreeWidgetItemIterator::Selectable); *it; ++it) {
        m_list->setCurrentItem(*it);
        return;
    }
    m_list->setCurrentItem(nullptr);
}

void PlacesPanel::choose(int by)
{
    // Headings of days and folders are passed over.
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item) {
        chooseFirst();
        return;
    }
    do {
        item = by > 0 ? m_list->itemBelow(item) : m_list->itemAbove(item);
    } while (item && !(item->flags() & Qt::ItemIsSelectable));
    if (item)
        m_list->setCurrentItem(item);
}

bool PlacesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc is the panel's while it has the focus, not the Stop command's.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress || (watched != m_search && watched != m_list))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (panelKey(key))
        return true;
    switch (key->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QTreeWidgetItem *item = m_list->currentItem(); item) {
            emit m_list->itemActivated(item, 0);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        if (watched == m_search && m_search->cursorPosition() < m_search->text().size())
            return false;
        if (QTreeWidgetItem *item = m_list->currentItem(); item && (item->flags() & Qt::ItemIsSelectable)) {
            remove(item);
            return true;
        }
        return false;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (watched != m_search || key->modifiers() & Qt::AltModifier)
            return false;
        for (int i = 0, steps = key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp ? 10 : 1; i < steps; ++i)
            choose(key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown ? 1 : -1);
        return true;
    default:
        return false;
    }
}

#include "web/addresssuggestions.h"

#include "controls/combobox.h"
#include "places/places.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
enum Column { Title, Address };
constexpr int UrlRole = Qt::UserRole;
// Wider than the address box, whose addresses are cut short.
constexpr int MinWidth = 440;
}

AddressSuggestions::AddressSuggestions(ComboBox *box, Places *places, QWidget *window)
    : QObject(box), m_box(box), m_places(places), m_window(window), m_list(new QTreeWidget(window))
{
    m_list->setObjectName(QStringLiteral("suggestions"));
    m_list->setAccessibleName(QStringLiteral("Suggestions"));
    // The box keeps the focus: the user goes on typing while it shows.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(Address, QHeaderView::Stretch);
    m_list->hide();
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QUrl url = item->data(Title, UrlRole).toUrl();
        close();
        emit chosen(url);
    });
    // Only what the user types: an address the browser writes into the box
    // brings no pop-up.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &AddressSuggestions::suggestFor);
    connect(places, &Places::opened, this, [this] {
        if (m_box->hasFocus() && m_box->lineEdit()->text() == m_typed && !m_typed.trimmed().isEmpty())
            suggestFor(m_typed);
    });
    box->installEventFilter(this);
}

void AddressSuggestions::suggestFor(const QString &typed)
{
    m_typed = typed;
    m_list->clear();
    // Until the file is open there is nothing to suggest; then what was typed is looked up.
    const QList<Places::Suggestion> found = typed.trimmed().isEmpty() || !m_places->isOpen()
        ? QList<Places::Suggestion>{}
        : m_places->suggest(typed, MaxRows);
    if (found.isEmpty()) {
        m_list->hide();
        return;
    }
    for (const Places::Suggestion &suggestion : found) {
        const QString address = suggestion.url.toDisplayString();
        auto *item = new QTreeWidgetItem(m_list, {suggestion.title.isEmpty() ? address : suggestion.title, address});
        item->setData(Title, UrlRole, suggestion.url);
        item->setToolTip(Address, address);
        if (suggestion.bookmarked)
            item->setText(Title, QString(QChar(0x2605)) + QLatin1Char(' ') + item->text(Title));
    }
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    place();
    m_list->show();
    m_list->raise();
}

void AddressSuggestions::place()
{
    const QPoint corner = m_box->mapTo(m_window, QPoint(0, m_box->height()));
    const int rows = m_list->topLevelItemCount();
    const int rowHeight = qMax(m_list->sizeHintForRow(0), m_box->fontMetrics().height() + 4);
    const int width = qMin(qMax(m_box->width(), MinWidth), m_window->width() - corner.x());
    m_list->setGeometry(corner.x(), corner.y(), width, rows * rowHeight + 2 * m_list->frameWidth());
}

void AddressSuggestions::close()
{
    m_list->hide();
    m_list->clear();
}

void AddressSuggestions::step(int by)
{
    const int rows = m_list->topLevelItemCount();
    QTreeWidgetItem *current = m_list->currentItem();
    int index = current && current->isSelected() ? m_list->indexOfTopLevelItem(current) : -1;
    index += by;
    if (index < -1)
        index = rows - 1;
    if (index >= rows || index < 0) {
        m_list->setCurrentItem(nullptr);
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(m_list->topLevelItem(index));
}

QUrl AddressSuggestions::chosenUrl() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item->data(Title, UrlRole).toUrl() : QUrl();
}

bool AddressSuggestions::takesKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (!m_list->isVisible())
        return false;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !chosenUrl().isEmpty();
    case Qt::Key_Delete:
        return (modifiers & Qt::ShiftModifier) && !chosenUrl().isEmpty();
    default:
        return false;
    }
}

bool AddressSuggestions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Esc is the Stop command's while a page loads; here it is the
        // pop-up's.
        auto *key = static_cast<QKeyEvent *>(event);
        if (takesKey(key->key(), key->modifiers()))
            event->accept();
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!takesKey(key->key(), key->modifiers())) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                close(); // the box navigates to what was typed
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Down:
            step(1);
            break;
        case Qt::Key_Up:
            step(-1);
            break;
        case Qt::Key_Escape:
            close();
            break;
        case Qt::Key_Delete:
            m_places->removePage(chosenUrl());
            suggestFor(m_typed);
            break;
        default: {
            const QUrl url = chosenUrl();
            close();
            emit chosen(url);
        }
        }
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        close();
        return false;
    default:
        return false;
    }
}

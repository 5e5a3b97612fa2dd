#include "panels/historypanel.h"

#include "places/places.h"

#include <QLocale>
#include <QTreeWidget>

namespace {
// Enough for any day's look back; the search box finds the rest.
constexpr int MaxRows = 2000;
}

HistoryPanel::HistoryPanel(Places *places, QWidget *window)
    : PlacesPanel(QStringLiteral("history"), QStringLiteral("History"), window), m_places(places)
{
    for (auto changed : {&Places::historyChanged, &Places::opened}) {
        connect(places, changed, this, [this] {
            if (isVisible())
                refill();
        });
    }
}

QString HistoryPanel::dayHeading(const QDate &visit, const QDate &today)
{
    if (visit == today)
        return QStringLiteral("Today");
    if (visit == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return QLocale().toString(visit, QLocale::LongFormat);
}

void HistoryPanel::fill(const QString &words)
{
    list()->clear();
    // Filled once the file is open.
    if (!m_places->isOpen())
        return;
    const QDate today = QDate::currentDate();
    QTreeWidgetItem *day = nullptr;
    QDate dayShown;
    for (const Places::Page &page : m_places->history(words, MaxRows)) {
        const QDateTime local = page.lastVisit.toLocalTime();
        if (!day || local.date() != dayShown) {
            dayShown = local.date();
            day = new QTreeWidgetItem(list(), {dayHeading(dayShown, today)});
            day->setFlags(Qt::ItemIsEnabled);
            day->setFirstColumnSpanned(true);
            day->setExpanded(true);
        }
        const QString address = page.url.toDisplayString();
        auto *item = new QTreeWidgetItem(day, {page.title.isEmpty() ? address : page.title, address});
        item->setData(0, UrlRole, page.url);
        item->setToolTip(0, QLocale().toString(local.time(), QLocale::ShortFormat));
        item->setToolTip(1, address);
    }
    list()->expandAll();
}

void HistoryPanel::remove(QTreeWidgetItem *item)
{
    m_places->removePage(item->data(0, UrlRole).toUrl());
}

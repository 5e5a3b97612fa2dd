#pragma once

#include "panels/placespanel.h"

#include <QDateTime>

class Places;

// History over the page (Ctrl+H): the pages visited by day (Today,
// Yesterday, then dates), newest first, filtered by the words of their
// title or address as the user types.
class HistoryPanel : public PlacesPanel
{
    Q_OBJECT
public:
    HistoryPanel(Places *places, QWidget *window);

    // The heading of the day `visit` under which its pages are listed, seen on `today`.
    static QString dayHeading(const QDate &visit, const QDate &today);

protected:
    void fill(const QString &words) override;
    void remove(QTreeWidgetItem *item) override;

private:
    Places *m_places;
};

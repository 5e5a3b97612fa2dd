#pragma once

#include "panels/placespanel.h"

class Places;

// The bookmarks over the page (Ctrl+Shift+O), in their folders and in the
// order the user keeps them (Alt+Up and Alt+Down move the chosen one),
// filtered as the user types. F2 renames the chosen one, Delete takes it
// away (a folder with what it holds). "Import..." takes another browser's
// bookmark file as a folder of its own; "Export..." writes them all to
// one, the file every desktop browser reads.
class BookmarksPanel : public PlacesPanel
{
    Q_OBJECT
public:
    BookmarksPanel(Places *places, QWidget *window);

    void importFile();
    void exportFile();

protected:
    void fill(const QString &words) override;
    void remove(QTreeWidgetItem *item) override;
    bool panelKey(QKeyEvent *key) override;

private:
    Places *m_places;
    bool m_filling = false;
};

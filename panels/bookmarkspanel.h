#pragma once

#include "panels/placespanel.h"

#include "places/bookmarkfile.h"

class Places;
class QPushButton;
class QThread;

// The bookmarks over the page (Ctrl+Shift+O), in their folders and in the
// order the user keeps them (Alt+Up and Alt+Down move the chosen one),
// filtered as the user types. F2 renames the chosen one, Delete takes it
// away (a folder with what it holds). "Import..." takes another browser's
// bookmark file as a folder of its own; "Export..." writes them all to
// one, the file every desktop browser reads. The file is read on a
// thread of its own, so the window goes on answering meanwhile; one
// import at a time.
class BookmarksPanel : public PlacesPanel
{
    Q_OBJECT
public:
    BookmarksPanel(Places *places, QWidget *window);
    // Waits for a file still being read.
    ~BookmarksPanel() override;

    void importFile();
    void exportFile();
    // A file is being read for an import.
    bool isImporting() const { return m_reading != nullptr; }

protected:
    void fill(const QString &words) override;
    void remove(QTreeWidgetItem *item) override;
    bool panelKey(QKeyEvent *key) override;

private:
    // What the thread reading a file found.
    struct Read
    {
        enum class Outcome { Read, CannotOpen, TooLarge } outcome = Outcome::Read;
        QString error;
        BookmarkTree tree;
    };
    static Read readFile(const QString &path);
    void imported(const QString &path, const Read &read);

    Places *m_places;
    QPushButton *m_import;
    QThread *m_reading = nullptr;
    bool m_filling = false;
};

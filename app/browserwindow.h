#pragma once

#include "controls/design.h"

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class AddressBook;
class BookmarksPanel;
class FocusKeeper;
class HistoryPanel;
class Navigation;
class Places;
class HandedAddress;
class SessionRestore;
class PrintService;
class TimerScheduler;
class WebView;

struct BrowserOptions
{
    // The data folder (see DataFolder); the user's own when empty.
    QString dataFolder;
    // Real time when null; tests drive ticks in virtual time.
    TimerScheduler *scheduler = nullptr;
    // The web view to use; the one on the web engine module when not set.
    std::function<WebView *(QWidget *parent)> makeWebView;
    // The web engine module's file; the one beside the program when empty.
    QString webEngineModule;
    // The start page draw in [0, 1); seeded from the time of day when not set.
    std::function<float()> random;
    // Ends the program for "Exit"; leaves the event loop when not set.
    std::function<void()> quit;
    // The printer service; the system's default printer when null.
    PrintService *printService = nullptr;
    // Builds the splash alone before the window is first on screen and the
    // rest of the window right after, before any timer can tick, so that
    // the splash is up sooner; the window is then shown with
    // showBeforeTicks(). Off, the constructor builds the whole window.
    bool splashFirst = false;
    // Where the word processor's spelling dictionaries are looked for;
    // where Debian's hunspell-* packages put them when empty.
    QStringList spellingFolders;
    // The page to open at the start in place of a start page of the list
    // (an address on the command line); none when empty.
    QUrl startAddress;
};

// The main window: builds every control of the design, makes the
// controller of each part of the program and wires them together.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserWindow(BrowserOptions options = {}, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    const Controls &controls() const { return m_controls; }
    WebView *web() const { return m_web; }
    // Read only, for a look at what the book holds (the tests compare it with its file).
    const AddressBook *addressBook() const { return m_addressBook; }
    // History, bookmarks and downloads, once the window is on screen; the
    // panels that show the first two.
    Places *places() const { return m_places; }
    HistoryPanel *historyPanel() const { return m_history; }
    BookmarksPanel *bookmarksPanel() const { return m_bookmarks; }

    // Shows the window and waits, letting no timer tick, until it is on
    // screen (or a second has passed): the splash is painted before the
    // welcome box, or anything else the timers bring, comes up over it.
    // Then builds what the splash covers, if that is not built yet.
    void showBeforeTicks();

    // What a second start handed over: the window comes to the front and
    // the address opens once the splash and any message box are gone (an
    // empty one only raises the window).
    void openHandedAddress(const QUrl &address);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A normal close writes the address book's pending change first, and
    // ends the run as Exit does: its pages are not offered at the next start.
    void closeEvent(QCloseEvent *event) override;

private:
    // The splash panel's row of the design, or every other row.
    static QList<ControlDesign> part(const QList<ControlDesign> &table, bool splashPanel);
    // Every control the splash covers, the controllers and the load handler.
    void buildBehindSplash();
    QWidget *makeSpecialControl(const ControlDesign &design, QWidget *parent);
    void logFirstPaint();
    // The word processor's spell checker, once the splash is on screen:
    // reading a dictionary takes a moment.
    void startSpelling();
    // Where the user went: kept from now on, found with the address box
    // and the panels.
    void openPlaces();

    BrowserOptions m_options;
    Controls m_controls;
    WebView *m_web = nullptr;
    AddressBook *m_addressBook = nullptr;
    HandedAddress *m_handed = nullptr;
    Navigation *m_navigation = nullptr;
    FocusKeeper *m_focus = nullptr;
    Places *m_places = nullptr;
    HistoryPanel *m_history = nullptr;
    BookmarksPanel *m_bookmarks = nullptr;
    SessionRestore *m_session = nullptr;
    // Handed over before the window was built.
    QList<QUrl> m_handedEarly;
    std::unique_ptr<PrintService> m_ownPrintService;
    bool m_exposed = false;
    bool m_paintLogged = false;
    bool m_built = false;
};

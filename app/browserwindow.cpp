#include "app/browserwindow.h"

#include "app/browserdesign.h"
#include "app/clockandlogo.h"
#include "app/displaymodes.h"
#include "app/handedaddress.h"
#include "app/sessionrestore.h"
#include "app/splash.h"
#include "app/startpage.h"
#include "app/startpagelist.h"
#include "app/startuplog.h"
#include "base/datafolder.h"
#include "base/logging.h"
#include "controls/colours.h"
#include "controls/focuskeeper.h"
#include "controls/iconfile.h"
#include "controls/label.h"
#include "editor/editorkeys.h"
#include "editor/formatting.h"
#include "editor/printing.h"
#include "editor/printservice.h"
#include "editor/richtextbox.h"
#include "panels/addressbook.h"
#include "panels/addressbookdesign.h"
#include "panels/bookmarkspanel.h"
#include "panels/historypanel.h"
#include "panels/prayersdesign.h"
#include "panels/prayerspanel.h"
#include "panels/websitedirectory.h"
#include "panels/websitelistdesign.h"
#include "places/places.h"
#include "spelling/spellchecker.h"
#include "web/navigation.h"
#include "web/webviewhost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWindow>

BrowserWindow::BrowserWindow(BrowserOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    if (m_options.dataFolder.isEmpty())
        m_options.dataFolder = DataFolder::standard().root();
    if (!m_options.random)
        m_options.random = timeOfDayRandom();
    if (!m_options.quit)
        m_options.quit = [] { QCoreApplication::exit(0); };
    if (m_options.webEngineModule.isEmpty())
        m_options.webEngineModule = QCoreApplication::applicationDirPath() + QStringLiteral("/" ORVEXA_WEBENGINE_MODULE);
    if (!m_options.printService) {
        m_ownPrintService = std::make_unique<PrintService>();
        m_options.printService = m_ownPrintService.get();
    }

    setObjectName(QStringLiteral("browser"));
    setWindowTitle(BrowserText::Caption);
    QIcon icon;
    for (const QImage &image : IconFile::read(QStringLiteral(":/assets/browser.ico")))
        icon.addPixmap(QPixmap::fromImage(image));
    setWindowIcon(icon);
    StartupLog::mark("window icon");
    setFont(makeFont(DefaultFont));
    setAutoFillBackground(true);
    setBackColour(this, Colours::White.toQColor());
    resize(twipsToPixels(BrowserLayout::DesignWidth), twipsToPixels(BrowserLayout::DesignHeight));

    // The splash first: its panel and captions are all the first paint
    // shows.
    m_controls.add(this);
    m_controls.build(part(browserDesign(), true), this, m_options.scheduler);
    QWidget *opening = m_controls.require<QWidget>("opening");
    m_controls.build(splashDesign(), opening, m_options.scheduler);
    // The splash's captions are fixed Latin text in faces that hold every
    // letter of it. Without merging, the font database does not have
    // fontconfig sort every installed face for fallbacks before the splash
    // can paint.
    for (QLabel *label : opening->findChildren<QLabel *>()) {
        QFont font = label->font();
        font.setStyleStrategy(QFont::NoFontMerging);
        label->setFont(font);
    }
    StartupLog::mark("splash");
    if (!m_options.splashFirst) {
        buildBehindSplash();
        return;
    }
    // The load handler maximises the window before it is first shown. Shown
    // before that handler runs, the window takes its state now, so that a
    // window manager maps it once, maximised, and the first paint is of that.
    setWindowState(windowState() | Qt::WindowMaximized);
}

QList<ControlDesign> BrowserWindow::part(const QList<ControlDesign> &table, bool splashPanel)
{
    QList<ControlDesign> part;
    for (const ControlDesign &d : table)
        if ((qstrcmp(d.name, "opening") == 0) == splashPanel)
            part.append(d);
    return part;
}

void BrowserWindow::buildBehindSplash()
{
    if (m_built)
        return;
    m_built = true;

    // The rest of the controls, under the splash: the timers that are on in
    // the design start counting here, before the load handler runs.
    m_controls.build(part(browserDesign(), false), this, m_options.scheduler,
                     [this](const ControlDesign &d, QWidget *p) { return makeSpecialControl(d, p); });
    m_controls.stack(browserDesign());
    const auto panel = [this](const char *name) { return m_controls.require<QWidget>(name); };
    m_controls.build(addressBookDesign(), panel("addressbox"), m_options.scheduler, &makeAddressBookControl);
    m_controls.build(WebsiteList::design(), panel("websitelist"), m_options.scheduler);
    m_controls.build(Prayers::design(), panel("prayers"), m_options.scheduler);
    m_controls.applyTabOrder();
    StartupLog::mark("controls");
    m_web = m_controls.require<WebView>("Wweb");
    connect(m_web, &WebView::focusChainChanged, this, [this] { m_controls.applyTabOrder(); });

    // The controllers, each taking its own controls.
    auto *startPage = new StartPage(m_controls, DataFolder(m_options.dataFolder).startPages(), m_options.random,
                                    m_options.startAddress);
    auto *splash = new Splash(m_controls);
    auto *modes = new DisplayModes(m_controls);
    connect(splash, &Splash::starting, modes, &DisplayModes::splashStarting);
    connect(splash, &Splash::ending, modes, &DisplayModes::splashEnding);
    connect(splash, &Splash::ending, this, [] { StartupLog::mark("splash ended"); });
    m_session = new SessionRestore(m_controls, DataFolder(m_options.dataFolder).session(), m_options.startAddress.isEmpty());
    connect(splash, &Splash::welcomed, m_session, &SessionRestore::offer);
    new ClockAndLogo(m_controls, [this] {
        m_session->end();
        m_options.quit();
    });
    m_handed = new HandedAddress(m_controls, modes);
    auto *navigation = m_navigation = new Navigation(m_controls, this);
    connect(modes, &DisplayModes::modeChanged, navigation,
            [navigation](DisplayModes::Mode mode) { navigation->setBrowserMode(mode == DisplayModes::Mode::Browser); });
    new WebsiteDirectory(m_controls);
    new PrayersPanel(m_controls);
    m_addressBook = new AddressBook(m_controls);
    new Formatting(m_controls);
    new Printing(m_controls, m_options.printService);
    // Each link label's key, which clicks it while it could be clicked. Alt
    // and a letter: no browser key, no key of the editor and no tab key is
    // one. The two mode switches share theirs, only one being shown.
    static constexpr std::pair<const char *, QKeyCombination> linkKeys[] = {
        {"launch2", Qt::ALT | Qt::Key_W},     {"launch1", Qt::ALT | Qt::Key_W},
        {"Label20", Qt::ALT | Qt::Key_A},     {"prayerclick", Qt::ALT | Qt::Key_P},
        {"list", Qt::ALT | Qt::Key_S},        {"credits", Qt::ALT | Qt::Key_C},
    };
    for (const auto &[name, key] : linkKeys)
        m_controls.require<Label>(name)->setShortcut(QKeySequence(key));
    auto *editorKeys = new EditorKeys(m_controls, this);
    connect(modes, &DisplayModes::modeChanged, editorKeys, [editorKeys](DisplayModes::Mode mode) {
        editorKeys->setWordProcessorMode(mode == DisplayModes::Mode::WordProcessor);
    });
    // Keys reach shown controls only: the editor takes them in word
    // processor mode (people switch in order to write), the web view in
    // browser mode.
    auto *focus = m_focus = new FocusKeeper(this, {m_controls.widget("textbox"), m_web});
    for (const char *panel : {"prayers", "websitelist", "addressbox"})
        focus->watchOverlay(m_controls.require<QWidget>(panel));
    StartupLog::mark("controllers");

    startPage->Form_Load();
    StartupLog::mark("start page");
    for (const QUrl &address : std::exchange(m_handedEarly, {}))
        m_handed->open(address);

    // Activated while only the splash, which takes no focus, was there,
    // the window would keep no focus widget; give it the one activation
    // would have.
    if (isActiveWindow() && !focusWidget())
        focusNextPrevChild(true);
}

BrowserWindow::~BrowserWindow() = default;

void BrowserWindow::openHandedAddress(const QUrl &address)
{
    if (m_handed)
        m_handed->open(address);
    else
        m_handedEarly.append(address);
}

QWidget *BrowserWindow::makeSpecialControl(const ControlDesign &d, QWidget *parent)
{
    switch (d.kind) {
    case ControlKind::WebView:
        if (m_options.makeWebView)
            return m_options.makeWebView(parent);
        return new WebViewHost(m_options.webEngineModule, m_options.dataFolder, parent);
    case ControlKind::RichTextBox:
        return new RichTextBox(parent);
    default:
        return nullptr;
    }
}

void BrowserWindow::showBeforeTicks()
{
    show();
    // A window system that never exposes the window must not hold the
    // start for long; polling briefly keeps the wait off the CPU.
    constexpr int MaxExposureWaitMs = 1000;
    constexpr unsigned long ExposurePollUs = 200;
    QElapsedTimer waited;
    waited.start();
    while (!m_exposed && waited.elapsed() < MaxExposureWaitMs) {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        if (!m_exposed)
            QThread::usleep(ExposurePollUs);
    }
    logFirstPaint();
    buildBehindSplash();
}

void BrowserWindow::logFirstPaint()
{
    // The window painted while it handled its first exposure.
    if (m_exposed && !std::exchange(m_paintLogged, true))
        StartupLog::mark("first-paint");
}

void BrowserWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_exposed && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool BrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_exposed && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // The window paints while it handles its first exposure; once that
        // is done the splash is on screen, and what it does not show may
        // start: the web engine and the address book's database. Neither
        // can be used before the splash ends.
        m_exposed = true;
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            logFirstPaint();
            buildBehindSplash();
            openPlaces();
            StartupLog::mark("places");
            m_web->startEngine();
            StartupLog::mark("web engine");
            m_addressBook->open(DataFolder(m_options.dataFolder).addressBook());
            StartupLog::mark("address book");
            startSpelling();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserWindow::openPlaces()
{
    const DataFolder data(m_options.dataFolder);
    // Opened, checked and expired on a thread of its own.
    m_places = new Places(data.places(), this, true);
    if (auto *host = qobject_cast<WebViewHost *>(m_web))
        host->setPlaces(m_places);
    m_navigation->setPlaces(m_places, data.searchEngine());
    m_history = new HistoryPanel(m_places, this);
    m_bookmarks = new BookmarksPanel(m_places, this);
    for (PlacesPanel *panel : std::initializer_list<PlacesPanel *>{m_history, m_bookmarks}) {
        m_focus->watchOverlay(panel);
        connect(panel, &PlacesPanel::opened, this,
                [this](const QUrl &url) { m_web->Navigate(QString::fromUtf8(url.toEncoded())); });
    }
    connect(m_navigation, &Navigation::historyAsked, this, [this] { m_history->openOver(m_web); });
    connect(m_navigation, &Navigation::bookmarksAsked, this, [this] { m_bookmarks->openOver(m_web); });
}

void BrowserWindow::startSpelling()
{
    SpellChecker::Options options;
    if (!m_options.spellingFolders.isEmpty())
        options.folders = m_options.spellingFolders;
    options.personalWords = DataFolder(m_options.dataFolder).personalWords();
    // Only the word processor checks spelling: the dictionary is read once it is first shown.
    m_controls.require<RichTextBox>("textbox")->setSpellCheckerSource([options] {
        QString why;
        std::unique_ptr<SpellChecker> checker = SpellChecker::open(options, &why);
        if (!checker)
            qCWarning(lcSpelling, "the word processor checks no spelling: %s", qPrintable(why));
        return checker;
    });
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    // A change that cannot be written keeps the window open with its text.
    if (m_addressBook && !m_addressBook->writeBeforeClose()) {
        event->ignore();
        return;
    }
    if (m_session)
        m_session->end();
    QWidget::closeEvent(event);
}

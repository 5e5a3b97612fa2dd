#include "web/navigation.h"

#include "controls/addresses.h"
#include "controls/combobox.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/webview.h"
#include "places/places.h"
#include "places/typedaddress.h"
#include "web/addresssuggestions.h"
#include "web/bookmarksign.h"
#include "web/securitysign.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSaveFile>

Navigation::Navigation(const Controls &controls, QWidget *window)
    : QObject(window), m_window(window), m_web(controls.require<WebView>("Wweb")),
      m_cboURL(controls.require<ComboBox>("cboURL"))
{
    const auto button = [&](const char *name) { return controls.require<QAbstractButton>(name); };
    command(m_window, {QKeySequence(Qt::ALT | Qt::Key_Left)}, &Navigation::cmdback_Click, button("cmdback"));
    command(m_window, {QKeySequence(Qt::ALT | Qt::Key_Right)}, &Navigation::cmdforward_Click,
            button("cmdforward"));
    // Esc is everyone's key (a page's own dialogs, a menu, a field): Stop
    // takes it only while there is a load to stop.
    m_stop = command(m_window, {}, &Navigation::cmdstop_Click, button("cmdstop"));
    command(m_window, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, &Navigation::cmdrefresh_Click,
            button("cmdrefresh"));
    command(m_window, {QKeySequence(Qt::ALT | Qt::Key_Home)}, &Navigation::cmdhome_Click, button("cmdhome"));
    command(m_window,
            {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)},
            &Navigation::focusAddress);
    // Finding is the page's: its key acts while the focus is in the view.
    command(m_web, {QKeySequence(Qt::CTRL | Qt::Key_F)}, &Navigation::findInPage);

    keys({QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { newTab(); });
    keys({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] { m_web->closeTab(); });
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}, [this] { m_web->reopenClosedTab(); });
    // Shift+Tab comes as Backtab.
    keys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
         [this] { m_web->nextTab(1); });
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
         [this] { m_web->nextTab(-1); });
    // The keys count from one and the tabs from zero: Ctrl+1 asks for tab 0 and Ctrl+8 for tab 7.
    // n is captured by value, as the loop is over when the key is pressed.
    for (int n = 1; n <= 8; ++n)
        keys({QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n))}, [this, n] { m_web->showTab(n - 1); });
    // Ctrl+9 is no ninth tab: -1 asks for the last one, however many there are.
    keys({QKeySequence(Qt::CTRL | Qt::Key_9)}, [this] { m_web->showTab(-1); });
    // In word processor mode, where these keys are off, Ctrl+P prints the
    // document.
    keys({QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { m_web->printPage(); });
    auto *sign = new SecuritySign(m_cboURL->lineEdit());
    connect(m_web, &WebView::securityShown, sign, &SecuritySign::showFor);
    connect(m_web, &WebView::addressShown, this, [this](const QString &address) {
        m_cboURL->setEditText(address);
    });

    controls.onClick("comstop", this, &Navigation::comstop_Click);
    controls.onClick("cmdopen", this, &Navigation::cmdopen_Click);
    controls.onClick("go", this, &Navigation::go_Click);
    connect(m_cboURL, &ComboBox::keyDown, this, &Navigation::cboURL_KeyDown);
    // Only the key comes and goes with a load. Whether the action is enabled stays with
    // setBrowserMode().
    connect(m_web, &WebView::loadingChanged, this, [this](bool loading) {
        m_stop->setShortcuts(loading ? QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} : QList<QKeySequence>{});
    });
}

// Makes one action that the keys and the button share, so both run the same handler. keysOn sets
// the reach: on m_window the keys act throughout the window, on another widget only while the
// focus is in it or its children. Unlike keys(), this leaves the action enabled without looking at
// m_browserMode, which fits in the constructor, where the mode is still true.
QAction *Navigation::command(QWidget *keysOn, const QList<QKeySequence> &keys, void (Navigation::*handler)(),
                             QAbstractButton *button)
{
    auto *action = new QAction(this);
    action->setShortcuts(keys);
    // On the window (or the view): a modal box, being the active window
    // then, keeps it from acting.
    action->setShortcutContext(keysOn == m_window ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    keysOn->addAction(action);
    connect(action, &QAction::triggered, this, handler);
    if (button) {
        action->setText(button->text());
        connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        // The button is hidden whenever its command is off.
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    }
    m_commands << action;
    return action;
}

// The actions have no button, so a plain function serves as handler. As they belong to this
// object, they and their connections end with it.
void Navigation::keys(const QList<QKeySequence> &keys, std::function<void()> action)
{
    auto *command = new QAction(this);
    command->setShortcuts(keys);
    command->setShortcutContext(Qt::WindowShortcut);
    // Keys added later (setPlaces()) follow the mode as it is now.
    command->setEnabled(m_browserMode);
    m_window->addAction(command);
    connect(command, &QAction::triggered, this, std::move(action));
    m_commands << command;
}

void Navigation::newTab()
{
    m_web->newTab();
    // Cleared after the tab is made: an address reported during newTab() would otherwise stay in
    // the box.
    m_cboURL->setEditText(QString());
    m_cboURL->setFocus(Qt::ShortcutFocusReason);
}

void Navigation::setBrowserMode(bool on)
{
    // Remembered as well as applied, because keys() gives the mode to actions made later.
    m_browserMode = on;
    // A disabled action lets its key go on to the focus widget.
    for (QAction *action : std::as_const(m_commands))
        action->setEnabled(on);
}

void Navigation::cmdback_Click() { m_web->GoBack(); }
void Navigation::cmdforward_Click() { m_web->GoForward(); }
void Navigation::cmdstop_Click() { m_web->Stop(); }
// This button is connected straight to its slot and not through an action, so setBrowserMode()
// leaves it alone.
void Navigation::comstop_Click() { m_web->Stop(); }
void Navigation::cmdrefresh_Click() { m_web->Refresh(); }
void Navigation::cmdhome_Click() { m_web->Navigate(Addresses::Home); }

void Navigation::focusAddress()
{
    m_cboURL->setFocus(Qt::ShortcutFocusReason);
    // Selected explicitly, so that the key also works when the box already has the focus; typing
    // then replaces the old address.
    m_cboURL->lineEdit()->selectAll();
}

void Navigation::findInPage() { m_web->findInPage(); }

void Navigation::cmdopen_Click()
{
    // Cancel answers the empty string too, so it does the same as OK on an
    // empty field: nothing.
    const QString answer = Dialogs::input(m_window, QStringLiteral("Enter URL"), QStringLiteral("Go to URL"));
    if (answer.isEmpty())
        return;
    // Goes to the view as entered, without the search test that navigateTyped() applies to the
    // address box.
    m_web->Navigate(answer);
}

void Navigation::go_Click()
{
    navigateTyped(m_cboURL->currentText());
}

void Navigation::cboURL_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == KeyCode::Enter)
        navigateTyped(m_cboURL->currentText());
}

void Navigation::navigateTyped(const QString &text)
{
    if (m_suggestions)
        m_suggestions->close();
    // An empty box passes on as ever; what the view does with it is its own.
    if (text.trimmed().isEmpty()) {
        m_web->Navigate(text);
        return;
    }
    // The address as mended, not as typed: "http;//x" and "example\u3002com"
    // open as meant.
    const QUrl address = TypedAddress::addressFor(text);
    if (!address.isEmpty()) {
        m_web->Navigate(QString::fromUtf8(address.toEncoded()));
        return;
    }
    const QUrl search = TypedAddress::searchUrl(searchEngine(), text);
    m_web->Navigate(QString::fromUtf8(search.toEncoded()));
}

TypedAddress::Engine Navigation::searchEngine() const
{
    // Read at each use: the file is a line long.
    QFile file(m_searchEngine);
    // No file name, or a file that cannot be opened because no choice was made yet, gives the
    // default engine.
    if (m_searchEngine.isEmpty() || !file.open(QIODevice::ReadOnly))
        return TypedAddress::Engine::DuckDuckGo;
    // At most 64 bytes of the first line are read, and trimming drops the newline that
    // addressMenu() writes after the name.
    return TypedAddress::fromName(QString::fromUtf8(file.readLine(64)).trimmed());
}

// Call this once. A second call would add the same keys again, and Qt triggers neither of two
// active actions that share a key.
void Navigation::setPlaces(Places *places, const QString &searchEngine)
{
    // This is the path of the file and not an engine's name: searchEngine() reads it and
    // addressMenu() writes it.
    m_searchEngine = searchEngine;
    m_suggestions = new AddressSuggestions(m_cboURL, places, m_window);
    // A suggestion is already a URL, so it skips the search test.
    connect(m_suggestions, &AddressSuggestions::chosen, this,
            [this](const QUrl &url) { m_web->Navigate(QString::fromUtf8(url.toEncoded())); });
    auto *star = new BookmarkSign(m_cboURL->lineEdit());
    connect(m_web, &WebView::bookmarkShown, star, &BookmarkSign::showFor);
    connect(star, &BookmarkSign::clicked, m_web, &WebView::toggleBookmark);
    keys({QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { m_web->toggleBookmark(); });
    keys({QKeySequence(Qt::CTRL | Qt::Key_J)}, [this] { m_web->showDownloads(); });
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)}, [this] { m_web->clearBrowsingData(); });
    // History and bookmarks are no calls on the view; the signals leave showing them to whoever is
    // connected.
    keys({QKeySequence(Qt::CTRL | Qt::Key_H)}, [this] { emit historyAsked(); });
    keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, [this] { emit bookmarksAsked(); });
    // The box's own menu, with the choice of search engine.
    m_cboURL->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_cboURL->lineEdit(), &QWidget::customContextMenuRequested, this, &Navigation::addressMenu);
}

// Builds the menu afresh each time, so the check mark follows what the file says now. The position
// comes in the line edit's coordinates and is mapped to the screen at the end.
void Navigation::addressMenu(const QPoint &at)
{
    QLineEdit *box = m_cboURL->lineEdit();
    QMenu *menu = box->createStandardContextMenu();
    // The caller owns the standard menu, so it deletes itself on closing, and the submenu, group
    // and engine actions go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QMenu *engines = menu->addMenu(QStringLiteral("Search with"));
    engines->setObjectName(QStringLiteral("searchEngines"));
    const TypedAddress::Engine chosen = searchEngine();
    // An action group is exclusive by default, which keeps a single engine checked.
    auto *group = new QActionGroup(engines);
    for (TypedAddress::Engine engine :
         {TypedAddress::Engine::DuckDuckGo, TypedAddress::Engine::Google, TypedAddress::Engine::Bing}) {
        QAction *action = engines->addAction(TypedAddress::name(engine));
        action->setCheckable(true);
        action->setChecked(engine == chosen);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, engine] {
            // QSaveFile replaces the old file only in commit(), so a failed write keeps the
            // earlier choice. Nothing is cached here: the next search reads the new name from the
            // file.
            QSaveFile file(m_searchEngine);
            if (m_searchEngine.isEmpty() || !file.open(QIODevice::WriteOnly)
                || file.write(TypedAddress::name(engine).toUtf8() + '\n') < 0 || !file.commit())
                Dialogs::message(m_window,
                                 QStringLiteral("The search engine chosen could not be kept: %1.").arg(file.errorString()),
                                 QMessageBox::Warning);
        });
    }
    // popup() returns at once, unlike exec(), so the menu has to outlive this method.
    menu->popup(box->mapToGlobal(at));
}

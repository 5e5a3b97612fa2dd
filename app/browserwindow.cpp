#include "app/browserwindow.h"

#include "app/browserdesign.h"
#include "app/startpagelist.h"
#include "controls/combobox.h"
#include "controls/dialogs.h"
#include "controls/iconfile.h"
#include "controls/label.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "controls/timer.h"
#include "editor/printservice.h"
#include "editor/richtextbox.h"
#include "panels/addressbook.h"
#include "panels/prayersdesign.h"
#include "panels/websitelist.h"
#include "panels/websitelistdesign.h"
#include "web/webview.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

BrowserWindow::BrowserWindow(BrowserOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    if (m_options.dataFolder.isEmpty())
        m_options.dataFolder = defaultDataFolder();
    if (!m_options.random)
        m_options.random = timeOfDayRandom();
    if (!m_options.quit)
        m_options.quit = [] { QCoreApplication::exit(0); };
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
    setFont(makeFont(DefaultFont));
    setAutoFillBackground(true);
    setBackColour(Colours::White.toQColor());
    resize(twipsToPixels(BrowserLayout::DesignWidth), twipsToPixels(BrowserLayout::DesignHeight));

    // The timers that are on in the design start counting here, before the
    // load handler runs.
    m_controls.build(browserDesign(), this, m_options.scheduler,
                     [this](const ControlDesign &d, QWidget *p) { return makeSpecialControl(d, p); });
    m_controls.build(splashDesign(), m_controls.widget(QStringLiteral("opening")), m_options.scheduler);
    setUpAddressBook();
    m_controls.build(WebsiteList::design(), m_controls.widget(QStringLiteral("websitelist")), m_options.scheduler);
    m_controls.build(Prayers::design(), m_controls.widget(QStringLiteral("prayers")), m_options.scheduler);
    m_controls.applyTabOrder();
    connect(m_web, &WebView::focusChainChanged, this, [this] { m_controls.applyTabOrder(); });
    connectHandlers();

    Form_Load();
    m_addressBook->open(m_options.dataFolder + QStringLiteral("/db1.sqlite"));
}

BrowserWindow::~BrowserWindow() = default;

QString BrowserWindow::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvexa");
}

QWidget *BrowserWindow::makeSpecialControl(const ControlDesign &d, QWidget *parent)
{
    switch (d.kind) {
    case ControlKind::WebView:
        m_web = m_options.makeWebView ? m_options.makeWebView(parent) : new WebView(parent);
        return m_web;
    case ControlKind::RichTextBox: {
        auto *editor = m_textbox = new RichTextBox(parent);
        QPalette p = editor->palette();
        p.setColor(QPalette::Base, d.back.value_or(ColourRole::WindowBackground).toQColor());
        editor->setPalette(p);
        return editor;
    }
    default:
        return nullptr;
    }
}

void BrowserWindow::connectHandlers()
{
    auto onTick = [this](const char *name, void (BrowserWindow::*handler)()) {
        connect(m_controls.timer(QString::fromLatin1(name)), &Timer::timer, this, handler);
    };
    onTick("Timer5", &BrowserWindow::Timer5_Timer);
    onTick("Timer6", &BrowserWindow::Timer6_Timer);
    onTick("Timer7", &BrowserWindow::Timer7_Timer);

    auto onClick = [this](const char *name, void (BrowserWindow::*handler)()) {
        connect(m_controls.get<PictureButton>(QString::fromLatin1(name)), &QAbstractButton::clicked, this, handler);
    };
    onClick("cmdback", &BrowserWindow::cmdback_Click);
    onClick("cmdforward", &BrowserWindow::cmdforward_Click);
    onClick("cmdstop", &BrowserWindow::cmdstop_Click);
    onClick("comstop", &BrowserWindow::comstop_Click);
    onClick("cmdrefresh", &BrowserWindow::cmdrefresh_Click);
    onClick("cmdhome", &BrowserWindow::cmdhome_Click);
    onClick("cmdopen", &BrowserWindow::cmdopen_Click);
    onClick("go", &BrowserWindow::go_Click);
    onClick("cancel", &BrowserWindow::cancel_Click);
    m_cboURL = m_controls.get<ComboBox>(QStringLiteral("cboURL"));
    connect(m_cboURL, &ComboBox::keyDown, this, &BrowserWindow::cboURL_KeyDown);
    onClick("Close1", &BrowserWindow::Close1_Click);

    auto onLabelClick = [this](const char *name, void (BrowserWindow::*handler)()) {
        connect(m_controls.get<Label>(QString::fromLatin1(name)), &Label::clicked, this, handler);
    };
    onLabelClick("launch2", &BrowserWindow::launch2_Click);
    onLabelClick("launch1", &BrowserWindow::launch1_Click);

    onClick("cmdtime", &BrowserWindow::cmdtime_Click);
    onTick("Timer1", &BrowserWindow::Timer1_Timer);
    onTick("Timer2", &BrowserWindow::Timer2_Timer);
    onTick("Timer3", &BrowserWindow::Timer3_Timer);
    onTick("Timer4", &BrowserWindow::Timer4_Timer);
    onLabelClick("credits", &BrowserWindow::credits_Click);
    onClick("cmdexit", &BrowserWindow::cmdexit_Click);

    onClick("Command1", &BrowserWindow::Command1_Click);
    onClick("Command2", &BrowserWindow::Command2_Click);
    onClick("Command3", &BrowserWindow::Command3_Click);
    onClick("Command5", &BrowserWindow::Command5_Click);
    onClick("Command4", &BrowserWindow::Command4_Click);
    // The size buttons are the only option buttons on the window: one group.
    m_sizes = new OptionGroup(this);
    const QList<QPair<const char *, void (BrowserWindow::*)()>> sizes = {
        {"Option1", &BrowserWindow::Option1_Click}, {"Option2", &BrowserWindow::Option2_Click},
        {"Option3", &BrowserWindow::Option3_Click}, {"Option4", &BrowserWindow::Option4_Click},
        {"Option5", &BrowserWindow::Option5_Click}, {"Option6", &BrowserWindow::Option6_Click},
        {"Option7", &BrowserWindow::Option7_Click}, {"Option8", &BrowserWindow::Option8_Click}};
    for (const auto &[name, handler] : sizes) {
        auto *option = m_controls.get<OptionButton>(QString::fromLatin1(name));
        m_sizes->addButton(option);
        connect(option, &QAbstractButton::clicked, this, handler);
    }
    onLabelClick("list", &BrowserWindow::list_Click);
    onLabelClick("site1", &BrowserWindow::site1_Click);
    onLabelClick("add", &BrowserWindow::add_Click);
    onLabelClick("getwebsite", &BrowserWindow::getwebsite_Click);
    onLabelClick("prayerclick", &BrowserWindow::prayerclick_Click);

    WebsiteList::connectLinks(
        m_controls, this, [this](int link) { site_Click(link); },
        [this](int link, Qt::MouseButtons b, Qt::KeyboardModifiers s, QPoint p) { site_MouseMove(link, b, s, p); });
    auto *websitelist = m_controls.get<Panel>(QStringLiteral("websitelist"));
    websitelist->setMouseMoveHandled(true);
    connect(websitelist, &Panel::mouseMove, this, &BrowserWindow::websitelist_MouseMove);
    // Form_MouseMove: a move over a child stops at that child, so only moves
    // over the window's own background get here.
    setMouseTracking(true);
}

void BrowserWindow::setBackColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void BrowserWindow::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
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
        // is done the splash is on screen and the web engine may start.
        m_exposed = true;
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, m_web, &WebView::startEngine);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Start-up ---------------------------------------------------------

void BrowserWindow::Form_Load()
{
    // Read once and not kept: the list is only needed to pick the start page.
    const StartPageList startPages = StartPageList::load(m_options.dataFolder + QStringLiteral("/urls.txt"));
    // No list, or an empty one: no start page, the rest of start-up goes on.
    if (!startPages.isEmpty()) {
        const qsizetype index = StartPageList::pickIndex(startPages.size(), m_options.random());
        m_web->Navigate(startPages.entry(index));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    m_controls.timer(QStringLiteral("Timer1"))->setEnabled(false);
    m_controls.timer(QStringLiteral("Timer2"))->setEnabled(false);
}

// ---- Splash -----------------------------------------------------------

void BrowserWindow::Timer7_Timer()
{
    Dialogs::message(this, BrowserText::Welcome, QMessageBox::Information);
    m_controls.timer(QStringLiteral("Timer7"))->setEnabled(false);
}

void BrowserWindow::Timer5_Timer()
{
    m_controls.hide({"go", "comstop", "launch2", "add", "credits", "cmdrefresh", "cmdtime", "cmdexit", "cboURL",
                     "address"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(false);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(false);
    m_controls.hide({"cmdback", "cmdforward", "cmdstop", "cmdhome", "ovx0", "ovx1"});
    m_web->setVisible(false);
    m_controls.hide({"christian", "site1", "getwebsite", "cmdopen"});
}

void BrowserWindow::Timer6_Timer()
{
    m_controls.show({"go", "comstop", "cmdopen"});
    m_controls.hide({"opening"});
    m_controls.show({"add", "launch2", "cmdrefresh", "credits", "cmdtime", "cmdexit", "cboURL", "address"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(true);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(true);
    m_controls.show({"cmdback", "cmdforward", "cmdstop", "cmdhome", "ovx0", "ovx1"});
    m_web->setVisible(true);
    m_controls.show({"christian", "site1", "getwebsite"});
    m_controls.timer(QStringLiteral("Timer5"))->setEnabled(false);
    m_controls.timer(QStringLiteral("Timer6"))->setEnabled(false);
    m_controls.show({"list"});
}

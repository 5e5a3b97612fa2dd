#include "web/webviewhost.h"

#include "web/webenginemodule.h"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QVBoxLayout>

// Qt's own, exported from Qt GUI; Qt WebEngine sets it the same way when it
// is linked into a program.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// Qt WebEngine looks for the context that all OpenGL contexts of a program
// share as soon as its library loads, and fails without one. Linked into a
// program, the engine makes and starts one while the application object is
// made, which starts OpenGL (a quarter of a second and more) long before the
// first paint. The view draws through Qt Quick's software renderer, so the
// engine runs with OpenGL off and only reads the context's format: one that
// is never started serves, and costs nothing.
void provideShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(context);
}

}

WebViewHost::WebViewHost(const QString &module, const QString &dataFolder, QWidget *parent)
    : WebView(parent), m_module(module), m_dataFolder(dataFolder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebViewHost::Navigate(const QString &address)
{
    if (m_engine)
        m_engine->Navigate(address);
    else if (!m_started)
        m_waiting.navigate(address, false);
}

void WebViewHost::GoBack()
{
    if (m_engine)
        m_engine->GoBack();
}

void WebViewHost::GoForward()
{
    if (m_engine)
        m_engine->GoForward();
}

void WebViewHost::Refresh()
{
    if (m_engine)
        m_engine->Refresh();
}

void WebViewHost::Stop()
{
    if (m_engine)
        m_engine->Stop();
    else
        m_waiting.stop();
}

void WebViewHost::findInPage()
{
    if (m_engine)
        m_engine->findInPage();
}

void WebViewHost::openTab(const QString &address)
{
    // Before the engine there is only the page to come.
    if (m_engine)
        m_engine->openTab(address);
    else
        Navigate(address);
}

void WebViewHost::newTab()
{
    if (m_engine)
        m_engine->newTab();
}

void WebViewHost::closeTab()
{
    if (m_engine)
        m_engine->closeTab();
}

void WebViewHost::reopenClosedTab()
{
    if (m_engine)
        m_engine->reopenClosedTab();
}

void WebViewHost::nextTab(int steps)
{
    if (m_engine)
        m_engine->nextTab(steps);
}

void WebViewHost::showTab(int index)
{
    if (m_engine)
        m_engine->showTab(index);
}

void WebViewHost::printPage()
{
    if (m_engine)
        m_engine->printPage();
}

void WebViewHost::savePageAsPdf()
{
    if (m_engine)
        m_engine->savePageAsPdf();
}

void WebViewHost::toggleBookmark()
{
    if (m_engine)
        m_engine->toggleBookmark();
}

void WebViewHost::showDownloads()
{
    if (m_engine)
        m_engine->showDownloads();
}

void WebViewHost::clearBrowsingData()
{
    if (m_engine)
        m_engine->clearBrowsingData();
}

void WebViewHost::keepSession(const QString &path)
{
    if (m_engine)
        m_engine->keepSession(path);
    else
        m_waiting.keepSessionIn(path);
}

void WebViewHost::endSession()
{
    if (m_engine)
        m_engine->endSession();
    else
        m_waiting.endSession(); // nothing was kept yet, so nothing is to be removed
}

void WebViewHost::restoreSession(const QByteArray &session, bool replace)
{
    if (m_engine)
        m_engine->restoreSession(session, replace);
    else if (!m_started)
        m_waiting.restore(session, replace);
}

static void enablePageAccessibility()
{
    // Qt WebEngine on Linux leaves a page's content out of the accessibility
    // tree unless this is set when the engine starts. It costs nothing while
    // no assistive technology asks (the engine then builds no tree). A user
    // who sets it to 0 keeps it off, which the engine would read as on.
    static const char Name[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariable(Name) == QLatin1String("0"))
        qunsetenv(Name);
    else if (!qEnvironmentVariableIsSet(Name))
        qputenv(Name, "1");
}

void WebViewHost::startEngine()
{
    if (m_started)
        return;
    m_started = true;
    provideShareContext();
    enablePageAccessibility();
    QPluginLoader loader(m_module);
    auto *module = qobject_cast<WebEngineModule *>(loader.instance());
    if (!module) {
        showFailure(QStringLiteral("%1: %2").arg(m_module, loader.errorString()));
        return;
    }
    m_engine = module->createView(this, m_dataFolder, m_places, std::exchange(m_waiting, {}));
    layout()->addWidget(m_engine);
    // The focus goes through to the engine, whose widgets came last into
    // the window's focus chain: the window lays its tab order again.
    setFocusProxy(m_engine);
    connect(m_engine, &WebView::focusChainChanged, this, &WebView::focusChainChanged);
    connect(m_engine, &WebView::loadingChanged, this, &WebView::loadingChanged);
    connect(m_engine, &WebView::addressShown, this, &WebView::addressShown);
    connect(m_engine, &WebView::securityShown, this, &WebView::securityShown);
    connect(m_engine, &WebView::bookmarkShown, this, &WebView::bookmarkShown);
    m_engine->startEngine();
    emit focusChainChanged();
}

QString WebViewHost::failure() const
{
    return m_failure ? m_failure->text() : QString();
}

void WebViewHost::showFailure(const QString &reason)
{
    m_waiting = {};
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("engineMissing"));
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setMargin(24);
    m_failure->setText(tr("Web pages cannot be shown: the web engine could not be loaded.\n"
                          "Everything else in the browser works as usual.\n\n%1")
                           .arg(reason));
    layout()->addWidget(m_failure);
}

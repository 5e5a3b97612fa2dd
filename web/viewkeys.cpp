#include "web/viewkeys.h"

#include "web/pageview.h"

#include <QChildEvent>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

namespace {
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;
}

ViewKeys::ViewKeys(QWidget *view) : QObject(view)
{
    const auto onKeys = [this, view](const QList<QKeySequence> &keys, auto action) {
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, view);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    onKeys({QKeySequence(Qt::Key_F3)}, [this] { emit findAgain(false); });
    onKeys({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { emit findAgain(true); });
    // Ctrl+= is Ctrl+plus without Shift on most keyboards.
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { emit zoom(1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { emit zoom(-1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { emit zoom(0); });
    onKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, [this] { emit familySettingsAsked(); });
}

void ViewKeys::watch(QWidget *pageView)
{
    pageView->installEventFilter(this);
}

bool ViewKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The engine makes the widget that takes the view's focus once a page
    // is under way (and again after a crash, or when the page comes back
    // from full screen), and only then hands the focus on to it: report it
    // once that is done. Its clicks, keys and wheel turns are the user's in
    // the page.
    if (qobject_cast<PageView *>(watched) && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        QTimer::singleShot(0, this, &ViewKeys::focusChainChanged);
    }
    const bool inPage = qobject_cast<PageView *>(watched->parent()) != nullptr;
    if (!inPage)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        emit userActed();
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Zoomed in the browser's own steps and kept for the site,
            // never by the engine, which would keep it for the page only.
            m_wheelDelta += wheel->angleDelta().y();
            for (; m_wheelDelta >= WheelNotch; m_wheelDelta -= WheelNotch)
                emit zoom(1);
            for (; m_wheelDelta <= -WheelNotch; m_wheelDelta += WheelNotch)
                emit zoom(-1);
            wheel->accept();
            return true;
        }
        m_wheelDelta = 0;
    }
    return false;
}

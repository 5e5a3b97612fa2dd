#include "editor/editorkeys.h"

#include "controls/design.h"
#include "editor/richtextbox.h"

#include <QAbstractButton>
#include <QAction>

EditorKeys::EditorKeys(const Controls &controls, QWidget *window) : QObject(window)
{
    auto *textbox = controls.require<RichTextBox>("textbox");
    const auto key = [&](const QList<QKeySequence> &keys, auto act) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        window->addAction(action);
        connect(action, &QAction::triggered, this, act);
        m_keys << action;
    };
    // Exactly what a click does: the button's own handler, and nothing
    // when the button is off.
    const auto press = [&](const QKeySequence &keys, const char *button) {
        auto *b = controls.require<QAbstractButton>(button);
        key({keys}, [b] { b->click(); });
    };
    press(QKeySequence(Qt::CTRL | Qt::Key_B), "Command1");
    press(QKeySequence(Qt::CTRL | Qt::Key_I), "Command2");
    press(QKeySequence(Qt::CTRL | Qt::Key_U), "Command3");
    press(QKeySequence(Qt::CTRL | Qt::Key_P), "Command4");
    // The editor takes these itself while it has the focus; these act
    // when another control of the word processor has it.
    key({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [textbox] { textbox->undo(); });
    key({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        [textbox] { textbox->redo(); });
}

void EditorKeys::setWordProcessorMode(bool on)
{
    for (QAction *action : std::as_const(m_keys))
        action->setEnabled(on);
}

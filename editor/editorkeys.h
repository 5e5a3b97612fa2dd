#pragma once

#include <QObject>

class Controls;
class QAction;
class QWidget;

// The word processor's common keys: Ctrl+B, Ctrl+I and Ctrl+U press the
// "B", "I" and "U" buttons, Ctrl+P the print button; Ctrl+Z undoes, Ctrl+Y
// and Ctrl+Shift+Z redo, as the editor's own keys do. They act in word
// processor mode only, and, being the window's, never while a modal box is
// up.
class EditorKeys : public QObject
{
    Q_OBJECT
public:
    EditorKeys(const Controls &controls, QWidget *window);

    void setWordProcessorMode(bool on);

private:
    QList<QAction *> m_keys;
};

#pragma once

#include <QComboBox>

// Key codes of the classic platform that handlers compare against.
namespace KeyCode {
inline constexpr int Enter = 13; // either Enter key
}

// An editable combo box that reports every key pressed while it has the
// focus, then handles the key as usual. The report has to come from here:
// the box is its line edit's focus proxy, so a user's keys arrive at the
// box, which hands them to the line edit by a direct call that no event
// filter on the line edit sees.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    // The classic key code of a key: 13 for both Enter keys, Qt's key
    // otherwise.
    static int keyCode(int qtKey);

signals:
    void keyDown(int keyCode, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

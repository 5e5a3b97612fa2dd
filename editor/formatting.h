#pragma once

#include <QObject>

class Controls;
class OptionGroup;
class RichTextBox;

// The word processor's style and size buttons, acting on the editor's
// selection or insertion point.
class Formatting : public QObject
{
    Q_OBJECT
public:
    explicit Formatting(const Controls &controls);

private slots:
    // Each style button turns its own style on and the other three off.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();

private:
    RichTextBox *m_textbox;
    OptionGroup *m_sizes;
};

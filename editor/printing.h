#pragma once

#include <QObject>

class Controls;
class PrintService;
class RichTextBox;
class QWidget;

// The print button: the document's plain text on the default printer, or a
// warning that there is none.
class Printing : public QObject
{
    Q_OBJECT
public:
    // The print service is the window's; its messages belong to the window.
    Printing(const Controls &controls, PrintService *printService);

private slots:
    void Command4_Click();

private:
    bool printerinstalled();

    QWidget *m_window;
    RichTextBox *m_textbox;
    PrintService *m_printService;
};

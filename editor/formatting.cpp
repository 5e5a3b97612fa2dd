// The word processor's style and size buttons.
#include "app/browserwindow.h"

#include "editor/richtextbox.h"

void BrowserWindow::writeStyles(bool bold, bool italic, bool strikeThru, bool underline)
{
    // One merge, one undo step.
    m_textbox->setSelStyles(bold, italic, strikeThru, underline);
}

// Each style button turns its own style on and the other three off.
void BrowserWindow::Command1_Click() { writeStyles(true, false, false, false); }
void BrowserWindow::Command2_Click() { writeStyles(false, true, false, false); }
void BrowserWindow::Command5_Click() { writeStyles(false, false, true, false); }
void BrowserWindow::Command3_Click() { writeStyles(false, false, false, true); }

// "8" writes 8 points, as its caption promises.
void BrowserWindow::Option1_Click() { m_textbox->setSelFontSize(8); }
void BrowserWindow::Option2_Click() { m_textbox->setSelFontSize(12); }
void BrowserWindow::Option3_Click() { m_textbox->setSelFontSize(14); }
void BrowserWindow::Option4_Click() { m_textbox->setSelFontSize(16); }
void BrowserWindow::Option5_Click() { m_textbox->setSelFontSize(18); }
void BrowserWindow::Option6_Click() { m_textbox->setSelFontSize(24); }
void BrowserWindow::Option7_Click() { m_textbox->setSelFontSize(40); }
void BrowserWindow::Option8_Click() { m_textbox->setSelFontSize(72); }

// Printing the document's plain text on the default printer.
#include "app/browserwindow.h"

#include "controls/dialogs.h"
#include "editor/printservice.h"
#include "editor/richtextbox.h"

bool BrowserWindow::printerinstalled()
{
    // Any failure to name the default printer counts as no printer.
    return !m_options.printService->defaultPrinterName().isEmpty();
}

void BrowserWindow::Command4_Click()
{
    if (printerinstalled()) {
        const QString failure = m_options.printService->printText(m_textbox->text());
        if (!failure.isEmpty())
            Dialogs::message(this, QStringLiteral("The document could not be printed: %1").arg(failure),
                             QMessageBox::Warning);
    } else {
        Dialogs::message(this, QStringLiteral("Sorry, you do not have a printer installed."), QMessageBox::Warning);
    }
}

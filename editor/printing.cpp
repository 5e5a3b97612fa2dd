/*
 * Carries a print request from click to outcome: with a default printer present, the editor's
 * plain text goes to the print service, and a missing printer or a failed job ends in a message.
 */
#include "editor/printing.h"

#include "controls/design.h"
#include "controls/dialogs.h"
#include "editor/printservice.h"
#include "editor/richtextbox.h"

Printing::Printing(const Controls &controls, PrintService *printService)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_textbox(controls.require<RichTextBox>("textbox")), m_printService(printService)
{
    controls.onClick("Command4", this, &Printing::Command4_Click);
}

bool Printing::printerinstalled()
{
    // Any failure to name the default printer counts as no printer.
    return !m_printService->defaultPrinterName().isEmpty();
}

void Printing::Command4_Click()
{
    if (printerinstalled()) {
        // printText looks the printer up again, so one removed since the check above comes back as
        // a failure text.
        const QString failure = m_printService->printText(m_textbox->text());
        if (!failure.isEmpty())
            Dialogs::message(m_window, QStringLiteral("The document could not be printed: %1").arg(failure),
                             QMessageBox::Warning);
    } else {
        Dialogs::noPrinter(m_window);
    }
}

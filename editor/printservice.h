#pragma once

#include <QString>

// The printer behind the print button: the system's default printer,
// reached through CUPS.
class PrintService
{
public:
    virtual ~PrintService() = default;

    // The default printer's name; empty when there is none or asking fails.
    virtual QString defaultPrinterName() const;

    // Prints plain text on the default printer as one job: one font, from
    // the top left of the printable area, a new line at each line break,
    // long lines wrapped, further pages as needed. Returns the empty string
    // once the job is accepted, or the reason it was not.
    virtual QString printText(const QString &text);
};

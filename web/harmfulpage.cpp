/*
 * Fills the page overlay with a warning that names the address, and passes a click on its button
 * on as backRequested().
 */
#include "web/harmfulpage.h"

#include <QPushButton>

HarmfulPage::HarmfulPage(QWidget *parent)
    : PageOverlay(QStringLiteral("harmfulpage"), QStringLiteral("harmfultext"), QStringLiteral("harmfulback"),
                  QStringLiteral("Go back"), QStringLiteral("Goes back to the page before"), parent)
{
    connect(button(), &QPushButton::clicked, this, &HarmfulPage::backRequested);
}

void HarmfulPage::showFor(const QUrl &url, bool canGoBack)
{
    button()->setVisible(canGoBack);
    // The address is escaped because the text is HTML: a < in it becomes &lt; instead of starting
    // a tag.
    showWith(QStringLiteral("<h2>This site was not opened</h2>"
                            "<p>This site is known to spread harmful software. "
                            "It could damage your computer or steal your information.</p>"
                            "<p>%1</p>")
                 .arg(url.toDisplayString().toHtmlEscaped()));
}

/*
 * Puts a message and the page's address into the overlay; its button only emits reloadRequested,
 * so the loading is the receiver's.
 */
#include "web/stoppedpage.h"

#include <QPushButton>

StoppedPage::StoppedPage(QWidget *parent)
    : PageOverlay(QStringLiteral("stoppedpage"), QStringLiteral("stoppedtext"), QStringLiteral("reload"),
                  QStringLiteral("Reload"), QStringLiteral("Loads the page again"), parent)
{
    connect(button(), &QPushButton::clicked, this, &StoppedPage::reloadRequested);
}

void StoppedPage::showFor(const QUrl &url)
{
    // Escaped, or an & or < in the address would be read as markup.
    showWith(QStringLiteral("<h2>This page stopped working</h2><p>%1</p>"
                            "<p>Reload it, or go to another page.</p>")
                 .arg(url.toDisplayString().toHtmlEscaped()));
}

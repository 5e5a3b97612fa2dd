#include "web/refusedpage.h"

#include <QPushButton>

RefusedPage::RefusedPage(QWidget *parent)
    : PageOverlay(QStringLiteral("refusedpage"), QStringLiteral("refusedtext"), QStringLiteral("refusedback"),
                  QStringLiteral("Go back"), QStringLiteral("Goes back to the page before"), parent)
{
    connect(button(), &QPushButton::clicked, this, &RefusedPage::backRequested);
    m_letThrough = addButton(QStringLiteral("refusedletthrough"), QStringLiteral("A parent can let this site through..."),
                             QStringLiteral("Asks for the parent's password, then opens this site from now on"));
    connect(m_letThrough, &QPushButton::clicked, this, [this] { emit letThroughRequested(m_url); });
}

void RefusedPage::showFor(const QUrl &url, Blocker::Refusal why, bool canGoBack)
{
    // Harmful software is said with what it could do; a site the family's
    // level closes in the one sentence that says why.
    QString heading = QStringLiteral("This site was not opened");
    QString reason;
    switch (why) {
    case Blocker::Refusal::Harmful:
        reason = QStringLiteral("This site is known to spread harmful software. "
                                "It could damage your computer or steal your information.");
        break;
    case Blocker::Refusal::AdultSite:
        heading = QStringLiteral("This site was not opened: it is on the list of sites for adults.");
        break;
    case Blocker::Refusal::GamblingSite:
        heading = QStringLiteral("This site was not opened: it is on the list of gambling sites.");
        break;
    case Blocker::Refusal::NotApproved:
        heading = QStringLiteral("This site is not among the sites approved for young children.");
        break;
    case Blocker::Refusal::AdultWords:
        heading = QStringLiteral("This page was closed: its words are those of pages for adults.");
        break;
    case Blocker::Refusal::ClosedSite:
        heading = QStringLiteral("This site was not opened: it is closed on this computer.");
        break;
    case Blocker::Refusal::UnreadableAddress:
        heading = tr("This site was not opened: its address cannot be read, so the family filter cannot judge it.");
        break;
    }
    m_url = url;
    button()->setVisible(canGoBack);
    // Harmful software is never let through, nor an address without a host
    // to let through; a site a parent or the administrator closed is opened
    // again in Family settings.
    m_letThrough->setVisible(why != Blocker::Refusal::Harmful && why != Blocker::Refusal::ClosedSite
                             && why != Blocker::Refusal::UnreadableAddress);
    QString html = QStringLiteral("<h2>%1</h2>").arg(heading.toHtmlEscaped());
    if (!reason.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(reason.toHtmlEscaped());
    showWith(html + QStringLiteral("<p>%1</p>").arg(url.toDisplayString().toHtmlEscaped()));
}

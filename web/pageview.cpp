#include "web/pageview.h"

#include "web/blocker.h"

#include "controls/dialogs.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <algorithm>

PageView::PageView(QWidget *parent) : QWebEngineView(parent) {}

QMenu *PageView::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    // The engine would show a page's source in a tab of its own making,
    // which opens here as an ordinary address in place of the page.
    menu->removeAction(pageAction(QWebEnginePage::ViewSource));

    // The engine's menu offers its suggestions for a misspelt word, then a
    // line: the word can be added under them.
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    if (addToDictionary && request && request->isContentEditable() && !request->misspelledWord().isEmpty()) {
        const QString word = request->misspelledWord();
        const QList<QAction *> actions = menu->actions();
        const auto line = std::find_if(actions.begin(), actions.end(), [](QAction *a) { return a->isSeparator(); });
        auto *add = new QAction(QStringLiteral("Add to dictionary"), menu);
        connect(add, &QAction::triggered, this, [this, word] { addToDictionary(word); });
        if (line == actions.end()) {
            menu->addSeparator();
            menu->addAction(add);
        } else {
            menu->insertAction(*line, add);
        }
    }

    // On the page itself, not on a link, a field or a picture.
    if (request && request->linkUrl().isEmpty() && !request->isContentEditable()
        && request->mediaType() == QWebEngineContextMenuRequest::MediaTypeNone) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Print..."), this, &PageView::printAsked)
            ->setObjectName(QStringLiteral("printpage"));
        menu->addAction(QStringLiteral("Save page as PDF..."), this, &PageView::savePdfAsked)
            ->setObjectName(QStringLiteral("savepdf"));
    }

    const QUrl url = page() ? page()->url() : QUrl();
    const QString host = url.host();
    if (m_blocker && !host.isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        const bool allowed = m_blocker->adsAllowedOn(host);
        menu->addSeparator();
        QAction *toggle = menu->addAction(allowed ? QStringLiteral("Block ads on this site")
                                                  : QStringLiteral("Allow ads on this site"));
        toggle->setObjectName(QStringLiteral("adsonsite"));
        connect(toggle, &QAction::triggered, this, [this, host, allowed] {
            if (!m_blocker)
                return;
            QString why;
            if (!m_blocker->setAdsAllowedOn(host, !allowed, &why))
                Dialogs::message(window(),
                                 QStringLiteral("Ads are %1 on %2 until the browser ends; the choice could not be "
                                                "kept: %3.")
                                     .arg(allowed ? QStringLiteral("blocked") : QStringLiteral("allowed"), host, why),
                                 QMessageBox::Warning);
            // The page as it is with the choice.
            if (page() && page()->url().host() == host)
                page()->triggerAction(QWebEnginePage::Reload);
        });
    }
    // Always there, whatever was clicked: a parent looks for it here.
    menu->addSeparator();
    menu->addAction(QStringLiteral("Family settings..."), this, &PageView::familySettingsAsked)
        ->setObjectName(QStringLiteral("familysettings"));
    return menu;
}

void PageView::setBlocker(Blocker *blocker)
{
    m_blocker = blocker;
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

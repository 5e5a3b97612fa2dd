#include "web/stoppedpage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StoppedPage::StoppedPage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("stoppedpage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("stoppedtext"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reload = new QPushButton(QStringLiteral("Reload"), this);
    m_reload->setObjectName(QStringLiteral("reload"));
    m_reload->setAccessibleDescription(QStringLiteral("Loads the page again"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(m_text);
    layout->addWidget(m_reload, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(m_reload, &QPushButton::clicked, this, &StoppedPage::reloadRequested);
    hide();
}

void StoppedPage::showFor(const QUrl &url)
{
    m_text->setText(QStringLiteral("<h2>This page stopped working</h2><p>%1</p>"
                                   "<p>Reload it, or go to another page.</p>")
                        .arg(url.toDisplayString().toHtmlEscaped()));
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
}

QString StoppedPage::text() const
{
    return isHidden() ? QString() : m_text->text();
}

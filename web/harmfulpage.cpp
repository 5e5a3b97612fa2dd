#include "web/harmfulpage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HarmfulPage::HarmfulPage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("harmfulpage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("harmfultext"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_back = new QPushButton(QStringLiteral("Go back"), this);
    m_back->setObjectName(QStringLiteral("harmfulback"));
    m_back->setAccessibleDescription(QStringLiteral("Goes back to the page before"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(m_text);
    layout->addWidget(m_back, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(m_back, &QPushButton::clicked, this, &HarmfulPage::backRequested);
    hide();
}

void HarmfulPage::showFor(const QUrl &url, bool canGoBack)
{
    m_text->setText(QStringLiteral("<h2>This site was not opened</h2>"
                                   "<p>This site is known to spread harmful software. "
                                   "It could damage your computer or steal your information.</p>"
                                   "<p>%1</p>")
                        .arg(url.toDisplayString().toHtmlEscaped()));
    m_back->setVisible(canGoBack);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
}

QString HarmfulPage::text() const
{
    return isHidden() ? QString() : m_text->text();
}

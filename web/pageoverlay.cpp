/*
 * Covers the parent widget with a panel of rich text and buttons, hidden until showWith() fills,
 * sizes and raises it. It takes the parent's size only at that moment, so the owner has to resize
 * it when the parent changes size later.
 */
#include "web/pageoverlay.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PageOverlay::PageOverlay(const QString &name, const QString &textName, const QString &buttonName,
                         const QString &caption, const QString &description, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_text = new QLabel(this);
    m_text->setObjectName(textName);
    // Markup is rendered, so words meant literally must reach showWith() already escaped.
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_button = new QPushButton(caption, this);
    m_button->setObjectName(buttonName);
    m_button->setAccessibleDescription(description);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->addWidget(m_text);
    m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    // Takes up the spare height and keeps the text and buttons at the top.
    m_layout->addStretch(1);
    hide();
}

QPushButton *PageOverlay::addButton(const QString &name, const QString &caption, const QString &description)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleDescription(description);
    // The stretch stays last: with text, button and stretch the count is 3, so the new button goes
    // in at index 2, and later ones follow it.
    m_layout->insertWidget(m_layout->count() - 1, button, 0, Qt::AlignLeft);
    return button;
}

void PageOverlay::showWith(const QString &html)
{
    m_text->setText(html);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
}

QString PageOverlay::text() const
{
    // Tests the overlay's own hidden flag, so the text still counts while the parent is not
    // visible.
    return isHidden() ? QString() : m_text->text();
}

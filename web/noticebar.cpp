/*
 * Shows a short notice over the parent widget: say() sets the words, fits the bar to the parent's
 * top edge and raises it above its siblings. Hiding is the only way a notice ends, so the hidden
 * state stands for "no notice" even though the label keeps its last words.
 */
#include "web/noticebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

NoticeBar::NoticeBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("noticebar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noticetext"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("noticeclose"));
    m_close->setText(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    // Out of the window's tab chain: the bar never takes the keyboard.
    m_close->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void NoticeBar::say(const QString &text)
{
    // The words go in before the bar is placed, as its height is worked out from them.
    m_text->setText(text);
    if (parentWidget())
        placeAlongTop(parentWidget()->rect());
    show();
    raise();
}

QString NoticeBar::text() const
{
    return isHidden() ? QString() : m_text->text();
}

void NoticeBar::placeAlongTop(const QRect &area)
{
    // Wrapped text needs more height in a narrow area. Without a height for the width this is -1,
    // and the size hint serves instead.
    const int height = heightForWidth(area.width());
    setGeometry(area.left(), area.top(), area.width(), height > 0 ? height : sizeHint().height());
}

#include "web/securitysign.h"

#include <QEvent>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
// Room between the sign and the text.
constexpr int Gap = 3;

QPixmap padlock(int size, qreal ratio, const QColor &colour)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The shackle, then the body over its feet.
    painter.setPen(QPen(colour, s / 8));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(s * 0.3, s * 0.5);
    shackle.lineTo(s * 0.3, s * 0.3);
    shackle.arcTo(QRectF(s * 0.3, s * 0.08, s * 0.4, s * 0.4), 180, -180);
    shackle.lineTo(s * 0.7, s * 0.5);
    painter.drawPath(shackle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(s * 0.15, s * 0.45, s * 0.7, s * 0.5), s * 0.08, s * 0.08);
    return pixmap;
}
}

SecuritySign::SecuritySign(QLineEdit *box) : QLabel(box), m_box(box)
{
    setObjectName(QStringLiteral("securitySign"));
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::ArrowCursor);
    box->installEventFilter(this);
    hide();
}

void SecuritySign::showFor(WebView::Security security)
{
    m_security = security;
    switch (security) {
    case WebView::Security::Secure: {
        setContentsMargins(0, 0, 0, 0);
        const int size = qMax(10, m_box->height() - 4);
        setPixmap(padlock(size, devicePixelRatioF(), QColor(0x3c, 0x40, 0x43)));
        setToolTip(QStringLiteral("The connection to this site is secure"));
        setAccessibleName(QStringLiteral("Secure"));
        break;
    }
    case WebView::Security::NotSecure: {
        setPixmap(QPixmap());
        QFont small = m_box->font();
        // The design's fonts may be set in pixels.
        if (small.pointSizeF() > 0)
            small.setPointSizeF(small.pointSizeF() * 0.85);
        else
            small.setPixelSize(qMax(1, qRound(small.pixelSize() * 0.85)));
        setFont(small);
        setText(QStringLiteral("Not secure"));
        QPalette grey = palette();
        grey.setColor(QPalette::WindowText, QColor(0x5f, 0x63, 0x68));
        setPalette(grey);
        // Room for the line that sets it apart from the address.
        setContentsMargins(0, 0, Gap + 1, 0);
        setToolTip(QStringLiteral("What is sent to and from this site can be read on the way"));
        setAccessibleName(QStringLiteral("Not secure"));
        break;
    }
    case WebView::Security::None:
        clear();
        setToolTip(QString());
        break;
    }
    setVisible(security != WebView::Security::None);
    place();
}

void SecuritySign::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_security != WebView::Security::NotSecure)
        return;
    QPainter painter(this);
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    painter.drawLine(width() - 1, 3, width() - 1, height() - 4);
}

bool SecuritySign::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SecuritySign::place()
{
    // The right margin is the bookmark sign's.
    QMargins margins = m_box->textMargins();
    if (!isVisible()) {
        margins.setLeft(0);
        m_box->setTextMargins(margins);
        return;
    }
    const int width = sizeHint().width();
    setGeometry(Gap, 0, width, m_box->height());
    margins.setLeft(width + Gap);
    m_box->setTextMargins(margins);
}

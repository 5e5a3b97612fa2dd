#include "web/bookmarksign.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// Room between the text and the sign.
constexpr int Gap = 3;
}

BookmarkSign::BookmarkSign(QLineEdit *box) : QLabel(box), m_box(box)
{
    setObjectName(QStringLiteral("bookmarkSign"));
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    // A star of the text font: every installed face the box may use has one.
    setText(QString(QChar(0x2605)));
    QPalette gold = palette();
    gold.setColor(QPalette::WindowText, QColor(0xd4, 0x9a, 0x00));
    setPalette(gold);
    setToolTip(QStringLiteral("This page is bookmarked (Ctrl+D)"));
    setAccessibleName(QStringLiteral("Bookmarked"));
    box->installEventFilter(this);
    hide();
}

void BookmarkSign::showFor(bool bookmarked)
{
    setVisible(bookmarked);
    place();
}

void BookmarkSign::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

bool BookmarkSign::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void BookmarkSign::place()
{
    // The left margin is the security sign's.
    QMargins margins = m_box->textMargins();
    const int width = isVisible() ? sizeHint().width() : 0;
    margins.setRight(width ? width + Gap : 0);
    m_box->setTextMargins(margins);
    if (width)
        setGeometry(m_box->width() - width - Gap, 0, width, m_box->height());
}

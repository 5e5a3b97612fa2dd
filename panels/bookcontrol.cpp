#include "panels/bookcontrol.h"

#include "controls/colours.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPolygon>
#include <qdrawutil.h>

namespace {

// A screen reader announces the navigator as a bar of buttons under its
// name, with where it stands as its description; its arrows are buttons
// named by what they do.
class NavigatorAccessible : public QAccessibleWidget
{
public:
    explicit NavigatorAccessible(BookControl *control) : QAccessibleWidget(control, QAccessible::ToolBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<BookControl *>(widget())->positionText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *navigatorAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("BookControl"))
        return new NavigatorAccessible(static_cast<BookControl *>(object));
    return nullptr;
}

// One arrow button: a raised face with a black triangle, and a bar before
// it for the buttons that go to the first or last row.
class ArrowButton : public QAbstractButton
{
public:
    ArrowButton(BookControl::Arrow arrow, QWidget *parent) : QAbstractButton(parent), m_arrow(arrow)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPalette bevel = palette();
        bevel.setColor(QPalette::Button, roleColour(ColourRole::ButtonFace));
        qDrawWinButton(&painter, rect(), bevel, isDown(), &bevel.brush(QPalette::Button));

        const bool left = m_arrow == BookControl::First || m_arrow == BookControl::Previous;
        const bool bar = m_arrow == BookControl::First || m_arrow == BookControl::Last;
        const int h = qMax(3, (height() - 6) / 2 | 1); // odd, so the tip sits on a pixel row
        const int w = (h + 1) / 2;
        const int total = w + (bar ? 2 : 0);
        const int shift = isDown() ? 1 : 0;
        int x = (width() - total) / 2 + shift;
        const int top = (height() - h) / 2 + shift;
        const QColor ink = isEnabled() ? roleColour(ColourRole::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText);

        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        if (bar && left) {
            painter.drawRect(x, top, 1, h);
            x += 2;
        }
        QPolygon triangle;
        if (left)
            triangle << QPoint(x, top + h / 2) << QPoint(x + w, top - 1) << QPoint(x + w, top + h + 1);
        else
            triangle << QPoint(x + w, top + h / 2) << QPoint(x, top - 1) << QPoint(x, top + h + 1);
        painter.drawPolygon(triangle);
        if (bar && !left)
            painter.drawRect(x + w + 1, top, 1, h);
    }

private:
    BookControl::Arrow m_arrow;
};

} // namespace

BookControl::BookControl(QWidget *parent) : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(navigatorAccessible), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    const char *names[] = {"first", "previous", "next", "last"};
    // The arrows are pictures only; these are what they show.
    const char *spoken[] = {"First entry", "Previous entry", "Next entry", "Last entry"};
    for (int a = First; a <= Last; ++a) {
        auto *button = new ArrowButton(Arrow(a), this);
        button->setObjectName(QString::fromLatin1(names[a]));
        button->setAccessibleName(QString::fromLatin1(spoken[a]));
        connect(button, &QAbstractButton::clicked, this, [this, a] { emit arrowClicked(Arrow(a)); });
        m_buttons[a] = button;
    }
}

void BookControl::setPositionText(std::function<QString()> text)
{
    m_positionText = std::move(text);
}

QString BookControl::positionText() const
{
    return m_positionText ? m_positionText() : QString();
}

void BookControl::positionChanged()
{
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

int BookControl::buttonWidth() const
{
    // Square buttons where the bar is wide enough, leaving a caption area.
    return qMax(1, qMin(height(), width() / 5));
}

QRect BookControl::captionRect() const
{
    const int b = buttonWidth();
    return QRect(2 * b, 0, qMax(0, width() - 4 * b), height());
}

void BookControl::resizeEvent(QResizeEvent *)
{
    const int b = buttonWidth();
    m_buttons[First]->setGeometry(0, 0, b, height());
    m_buttons[Previous]->setGeometry(b, 0, b, height());
    m_buttons[Next]->setGeometry(width() - 2 * b, 0, b, height());
    m_buttons[Last]->setGeometry(width() - b, 0, b, height());
}

void BookControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    painter.fillRect(caption, roleColour(ColourRole::WindowBackground));
    painter.setPen(roleColour(ColourRole::ButtonFace).darker(150));
    painter.drawLine(caption.topLeft(), caption.topRight());
    painter.drawLine(caption.bottomLeft(), caption.bottomRight());
}

#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>

// The data navigator: a bar of four arrow buttons (first, previous, next,
// last row) around an empty caption area. It takes no keyboard focus, so
// the box being edited keeps it while the user clicks the arrows.
class BookControl : public QWidget
{
    Q_OBJECT
public:
    enum Arrow { First, Previous, Next, Last };
    Q_ENUM(Arrow)

    explicit BookControl(QWidget *parent = nullptr);

    QAbstractButton *button(Arrow arrow) const { return m_buttons[arrow]; }
    // The caption area between the two pairs of buttons.
    QRect captionRect() const;

    // What a screen reader hears of where the navigator stands ("Entry 2 of
    // 92"), as its description: asked for only when one reads it.
    void setPositionText(std::function<QString()> text);
    QString positionText() const;
    // After every move: a listening reader reads the position again.
    void positionChanged();

signals:
    void arrowClicked(BookControl::Arrow arrow);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int buttonWidth() const;
    std::array<QAbstractButton *, 4> m_buttons{};
    std::function<QString()> m_positionText;
};

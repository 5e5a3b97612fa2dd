#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <array>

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

signals:
    void arrowClicked(BookControl::Arrow arrow);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int buttonWidth() const;
    std::array<QAbstractButton *, 4> m_buttons{};
};

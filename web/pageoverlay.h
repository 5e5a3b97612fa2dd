#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the view shows over its page in place of it: a few lines of text
// and one button. It lies over the page rather than replacing it, so that
// the page's place in the history stays.
class PageOverlay : public QFrame
{
    Q_OBJECT
public:
    // The names are the objectNames of the frame, its text and its button.
    PageOverlay(const QString &name, const QString &textName, const QString &buttonName, const QString &caption,
                const QString &description, QWidget *parent = nullptr);

    // The text shown, empty while hidden.
    QString text() const;

protected:
    // Shows the overlay over the whole of its parent with this rich text.
    void showWith(const QString &html);
    QPushButton *button() const { return m_button; }
    // One more button, beneath the first.
    QPushButton *addButton(const QString &name, const QString &caption, const QString &description);

private:
    QLabel *m_text;
    QPushButton *m_button;
    QVBoxLayout *m_layout;
};

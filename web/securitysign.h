#pragma once

#include "controls/webview.h"

#include <QLabel>

class QLineEdit;

// The sign at the start of the address box: a padlock for a secure page,
// "Not secure" for a plain HTTP one, nothing otherwise. The box's text
// starts after it.
class SecuritySign : public QLabel
{
    Q_OBJECT
public:
    explicit SecuritySign(QLineEdit *box);

    void showFor(WebView::Security security);
    WebView::Security security() const { return m_security; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLineEdit *m_box;
    WebView::Security m_security = WebView::Security::None;
};

#pragma once

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QComboBox;

// What to clear of what the browser kept (Ctrl+Shift+Delete): a time range
// (the last hour, today, all time, the default) and what (history and the
// list of downloads; cookies and site data; cached pages), all ticked.
// Return clears.
class ClearDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ClearDialog(QWidget *parent = nullptr);

    struct Choice
    {
        // Null: all time.
        QDateTime since;
        bool history = true;
        bool cookies = true;
        bool cache = true;
    };
    // What is ticked, the range counted back from `now`.
    Choice choice(const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    QComboBox *m_range;
    QCheckBox *m_history;
    QCheckBox *m_cookies;
    QCheckBox *m_cache;
};

/*
 * Asks what to clear and from how far back, and clears nothing itself. The constructor builds the
 * form with everything ticked and all time chosen; once the dialog is accepted, choice() turns the
 * state of the controls into a plain value for the caller to act on.
 */
#include "web/cleardialog.h"

#include "controls/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The order must match the items added to the range box, since its current index is compared with
// these values.
enum Range { LastHour, Today, AllTime };
}

ClearDialog::ClearDialog(QWidget *parent)
    : QDialog(parent), m_range(new QComboBox), m_history(new QCheckBox(QStringLiteral("&History and the list of downloads"))),
      m_cookies(new QCheckBox(QStringLiteral("&Cookies and site data"))), m_cache(new QCheckBox(QStringLiteral("C&ached pages")))
{
    setObjectName(QStringLiteral("clearDialog"));
    setWindowTitle(Dialogs::AppTitle);
    m_range->setObjectName(QStringLiteral("clearRange"));
    m_range->addItems({QStringLiteral("The last hour"), QStringLiteral("Today"), QStringLiteral("All time")});
    m_range->setCurrentIndex(AllTime);
    m_history->setObjectName(QStringLiteral("clearHistory"));
    m_cookies->setObjectName(QStringLiteral("clearCookies"));
    m_cache->setObjectName(QStringLiteral("clearCache"));
    for (QCheckBox *box : {m_history, m_cookies, m_cache})
        box->setChecked(true);

    auto *range = new QFormLayout;
    range->addRow(QStringLiteral("&Time range:"), m_range);
    auto *note = new QLabel(QStringLiteral(
        "The time range is that of history and downloads; cookies, site data and cached pages are "
        "cleared whatever their age. What sites stored besides cookies goes when the browser next starts."));
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *clear = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::AcceptRole);
    clear->setObjectName(QStringLiteral("clearNow"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // Return clears wherever the focus is but on Cancel itself.
    cancel->setAutoDefault(false);
    clear->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The range box and the tick boxes were made without a parent; this layout, set on the dialog,
    // makes them its children, which then go with it.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Clear what the browser kept</b>")));
    layout->addLayout(range);
    layout->addWidget(m_history);
    layout->addWidget(m_cookies);
    layout->addWidget(m_cache);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Set last, when the box already belongs to the dialog. Return still clears from here, Clear
    // being the default button.
    m_range->setFocus();
}

// The caller may pass the time, which fixes the result. At 00:20, the last hour starts at 23:20
// the day before, while today starts at 00:00 and covers only twenty minutes.
ClearDialog::Choice ClearDialog::choice(const QDateTime &now) const
{
    Choice choice;
    switch (m_range->currentIndex()) {
    case LastHour:
        choice.since = now.addSecs(-3600);
        break;
    case Today:
        // Midnight in local time, the start of the day as the user's clock has it.
        choice.since = QDateTime(now.date(), QTime(0, 0));
        break;
    // All time leaves the start null, which Choice defines as no limit.
    default:
        break;
    }
    choice.history = m_history->isChecked();
    choice.cookies = m_cookies->isChecked();
    choice.cache = m_cache->isChecked();
    return choice;
}

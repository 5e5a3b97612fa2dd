#pragma once

#include "family/familylevel.h"

#include <QDialog>
#include <optional>

class FamilySettings;
class QComboBox;
class QPlainTextEdit;

// Where a parent sets what the browser lets through in this account: the
// level, the sites approved for young children and the sites closed at
// every level (one address a line), and the password. A level that the
// administrator's policy sets is shown as such and cannot be changed here.
class FamilyDialog : public QDialog
{
    Q_OBJECT
public:
    FamilyDialog(const FamilySettings &settings, std::optional<FamilyLevel> policyLevel, QWidget *parent = nullptr);

    // What the parent chose, into the settings.
    void applyTo(FamilySettings &settings) const;

    // The level by the name the dialog shows it with.
    static QString shownName(FamilyLevel level);

signals:
    void changePasswordAsked();

private:
    QComboBox *m_level;
    QPlainTextEdit *m_approved;
    QPlainTextEdit *m_closed;
    bool m_levelByPolicy;
};

/*
 * Shows the family settings as a form and carries the parent's choice back. The constructor copies
 * the level and the sites from a FamilySettings into the widgets; nothing flows back until the
 * caller runs applyTo(), which it does once the dialog is accepted. Files and passwords stay with
 * the caller: the password button only emits changePasswordAsked. A level given by policy locks
 * the level box, and m_levelByPolicy carries that on to applyTo().
 */
#include "web/familydialog.h"

#include "family/familysettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order in which the level box lists them. Each item carries its level as data, so this order
// can change without touching how a choice is read back.
constexpr FamilyLevel Levels[] = {FamilyLevel::YoungChildren, FamilyLevel::Children, FamilyLevel::Teenagers,
                                  FamilyLevel::Adults};

QPlainTextEdit *sitesBox(const QString &name, const QStringList &sites, const QString &accessibleName)
{
    auto *box = new QPlainTextEdit(sites.join(u'\n'));
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setTabChangesFocus(true);
    box->setMinimumHeight(80);
    return box;
}

// Undoes the join in sitesBox(): one entry a line, trimmed, blank lines dropped. The lines
// "a.example", "" and " b.example " give two entries; an empty box gives an empty list.
QStringList linesOf(const QPlainTextEdit *box)
{
    QStringList lines;
    for (const QString &line : box->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

}

QString FamilyDialog::shownName(FamilyLevel level)
{
    switch (level) {
    case FamilyLevel::YoungChildren:
        return QStringLiteral("Young children: only approved sites open");
    case FamilyLevel::Children:
        return QStringLiteral("Children: sites for adults and gambling sites closed");
    case FamilyLevel::Teenagers:
        return QStringLiteral("Teenagers: sites for adults and gambling sites closed");
    case FamilyLevel::Adults:
        return QStringLiteral("Adults: only harmful sites closed");
    }
    return {};
}

FamilyDialog::FamilyDialog(const FamilySettings &settings, std::optional<FamilyLevel> policyLevel, QWidget *parent)
    : QDialog(parent), m_level(new QComboBox), m_approved(sitesBox(QStringLiteral("familyapproved"),
                                                                   settings.approvedSites,
                                                                   QStringLiteral("Sites approved for young children"))),
      m_closed(sitesBox(QStringLiteral("familyclosed"), settings.closedSites, QStringLiteral("Sites closed"))),
      m_levelByPolicy(policyLevel.has_value())
{
    setObjectName(QStringLiteral("familysettings"));
    setWindowTitle(QStringLiteral("Family settings"));
    m_level->setObjectName(QStringLiteral("familylevel"));
    m_level->setAccessibleName(QStringLiteral("Level"));
    for (FamilyLevel level : Levels)
        m_level->addItem(shownName(level), int(level));
    // The policy's level goes before the parent's own. The lookup is by item data, so the items
    // must have been added first.
    m_level->setCurrentIndex(m_level->findData(int(policyLevel.value_or(settings.level))));
    m_level->setEnabled(!m_levelByPolicy);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Level:"), m_level);
    if (m_levelByPolicy) {
        auto *byPolicy = new QLabel(QStringLiteral("Set by the administrator of this computer."));
        byPolicy->setObjectName(QStringLiteral("familybypolicy"));
        form->addRow(QString(), byPolicy);
    }
    form->addRow(QStringLiteral("Sites &approved for young children\n(one address a line):"), m_approved);
    form->addRow(QStringLiteral("Sites &closed at every level:"), m_closed);

    auto *password = new QPushButton(QStringLiteral("Change &password..."));
    password->setObjectName(QStringLiteral("familypassword"));
    // Push buttons in a dialog are auto-default: without this, Enter pressed while the focus is
    // here would ask for a password change instead of accepting.
    password->setAutoDefault(false);
    connect(password, &QPushButton::clicked, this, &FamilyDialog::changePasswordAsked);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(password, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    // A level set by the administrator leaves nothing to choose first.
    if (m_levelByPolicy)
        buttons->button(QDialogButtonBox::Ok)->setFocus();
    else
        m_level->setFocus();
}

void FamilyDialog::applyTo(FamilySettings &settings) const
{
    // Under a policy level the box shows the administrator's choice, not the parent's. Copying it
    // would overwrite the parent's stored level, which counts again once the policy sets none.
    if (!m_levelByPolicy)
        settings.level = FamilyLevel(m_level->currentData().toInt());
    settings.approvedSites = linesOf(m_approved);
    settings.closedSites = linesOf(m_closed);
}

/*
 * Ties the visibility of one panel to a label and a button; the object is a child of the browser
 * widget.
 */
#include "panels/prayerspanel.h"

#include "controls/design.h"
#include "controls/label.h"
#include "controls/panel.h"

#include <QAbstractButton>

PrayersPanel::PrayersPanel(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_prayers(controls.require<Panel>("prayers"))
{
    connect(controls.require<Label>("prayerclick"), &Label::clicked, this, &PrayersPanel::prayerclick_Click);
    controls.onClick("Close1", this, &PrayersPanel::Close1_Click);
    // Close1 also serves as the panel's cancel button. The cast holds because the constructor
    // fetched m_prayers as a Panel.
    static_cast<Panel *>(m_prayers)->setCancelButton(controls.require<QAbstractButton>("Close1"));
}

void PrayersPanel::prayerclick_Click() { m_prayers->show(); }
void PrayersPanel::Close1_Click() { m_prayers->hide(); }

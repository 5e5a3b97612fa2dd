/*
 * Turns button clicks into character format changes in the editor. Each handler passes one fixed
 * style or point size to the text box, which merges it into the selection or, with none selected,
 * into what is typed next. Nothing is kept here about the current format.
 */
#include "editor/formatting.h"

#include "controls/design.h"
#include "controls/optionbutton.h"
#include "editor/richtextbox.h"

Formatting::Formatting(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_textbox(controls.require<RichTextBox>("textbox")),
      m_sizes(new OptionGroup(this))
{
    controls.onClick("Command1", this, &Formatting::Command1_Click);
    controls.onClick("Command2", this, &Formatting::Command2_Click);
    controls.onClick("Command3", this, &Formatting::Command3_Click);
    controls.onClick("Command5", this, &Formatting::Command5_Click);

    // The size buttons share their container, so they form one group.
    const std::pair<const char *, void (Formatting::*)()> sizes[] = {
        {"Option1", &Formatting::Option1_Click}, {"Option2", &Formatting::Option2_Click},
        {"Option3", &Formatting::Option3_Click}, {"Option4", &Formatting::Option4_Click},
        {"Option5", &Formatting::Option5_Click}, {"Option6", &Formatting::Option6_Click},
        {"Option7", &Formatting::Option7_Click}, {"Option8", &Formatting::Option8_Click}};
    for (const auto &[name, handler] : sizes) {
        auto *option = controls.require<OptionButton>(name);
        m_sizes->addButton(option);
        // clicked comes even when the button is already checked, so the same size can be applied
        // to one selection after another.
        connect(option, &QAbstractButton::clicked, this, handler);
    }
}

// No toggle: setSelStyles writes all four attributes, so on italic text this leaves bold without
// italic, and a second press changes nothing.
void Formatting::Command1_Click() { m_textbox->setSelStyles({.bold = true}); }
void Formatting::Command2_Click() { m_textbox->setSelStyles({.italic = true}); }
void Formatting::Command5_Click() { m_textbox->setSelStyles({.strikeThru = true}); }
void Formatting::Command3_Click() { m_textbox->setSelStyles({.underline = true}); }

// "8" writes 8 points, as its caption promises.
void Formatting::Option1_Click() { m_textbox->setSelFontSize(8); }
void Formatting::Option2_Click() { m_textbox->setSelFontSize(12); }
void Formatting::Option3_Click() { m_textbox->setSelFontSize(14); }
void Formatting::Option4_Click() { m_textbox->setSelFontSize(16); }
void Formatting::Option5_Click() { m_textbox->setSelFontSize(18); }
void Formatting::Option6_Click() { m_textbox->setSelFontSize(24); }
void Formatting::Option7_Click() { m_textbox->setSelFontSize(40); }
// Equals PastedText::MaxPointSize, to which larger pasted sizes are cut; a change here needs the
// same change there.
void Formatting::Option8_Click() { m_textbox->setSelFontSize(72); }

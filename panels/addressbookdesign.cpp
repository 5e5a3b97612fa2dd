/*
 * Describes the address book panel as a table of controls and makes the two kinds of widget that
 * are the panel's own. AddressBook finds its controls by the names given here, and the five box
 * names appear again in AddressBookLayout::Boxes, so a box's name has to change in both places.
 * Positions are in twips, 1440 to the inch, given as left, top, width and height.
 */
#include "panels/addressbookdesign.h"

#include "panels/bookcontrol.h"
#include "panels/textbox.h"

namespace {

using K = ControlKind;
using R = ColourRole;
using namespace Colours;

constexpr ControlDesign whiteLabel(const char *name, const char *caption, Twips place)
{
    return ControlDesign{.name = name, .kind = K::Label, .place = place, .caption = caption, .back = Black,
                         .fore = White};
}

// The boxes share their left edge, width and height; only the top differs. Rows 360 twips apart
// with boxes 285 high leave a gap of 75, as from 1920 + 285 = 2205 to 2280.
constexpr ControlDesign textBox(const char *name, int top, int tab, const char *accessibleName)
{
    return ControlDesign{.name = name, .kind = K::TextBox, .place = {1440, top, 6735, 285},
                         .back = R::WindowBackground, .tab = tab, .accessibleName = accessibleName};
}

} // namespace

const QList<ControlDesign> &addressBookDesign()
{
    // Built at the first call and kept, so the returned reference stays valid. The tab numbers 79
    // to 83 follow the boxes from top to bottom.
    static const QList<ControlDesign> table = {
        {.name = "Label14", .kind = K::Label, .place = {1560, 120, 5655, 615}, .caption = "Address Book",
         .font = {.face = "Saloon", .size = 24, .bold = true}, .back = Black, .fore = R::ApplicationWorkspace},
        whiteLabel("Label13",
                   "Click the forward arrow to move to a new section in you address book to insert a new "
                   "name,address,telephone, etc. To delete a name, address, etc or change a name, address, etc "
                   "use the arrow keys to navigate to that section and click on the text box and edit it.",
                   {2040, 840, 4455, 975}),
        whiteLabel("Label7", "Name:", {840, 1920, 495, 255}),
        textBox("name", 1920, 79, "Name"),
        whiteLabel("Label8", "Address:", {720, 2280, 735, 255}),
        textBox("address1", 2280, 80, "Address"),
        whiteLabel("Label9", "Telephone #:", {360, 2640, 1095, 255}),
        textBox("telephone", 2640, 81, "Telephone #"),
        whiteLabel("Label10", "Email Address:", {240, 3000, 1095, 255}),
        textBox("email", 3000, 82, "Email Address"),
        whiteLabel("Label11", "Website Address:", {0, 3360, 1335, 255}),
        textBox("website", 3360, 83, "Website Address"),
        {.name = "Label15", .kind = K::Label, .place = {120, 3720, 2655, 495},
         .caption = "This address book holds up to 92 entries", .back = Black, .fore = R::ApplicationWorkspace},
        {.name = "bookcontrol", .kind = K::Navigator, .place = {3960, 3720, 1215, 300},
         .accessibleName = "Address book entries"},
        whiteLabel("Label12", "Use the arrows to move through you address book", {3720, 4200, 2535, 495}),
        {.name = "Command12", .kind = K::PictureButton, .place = {120, 4320, 975, 375}, .caption = "Close",
         .back = White, .tab = 31},
        {.name = "Timer8", .kind = K::Timer, .interval = 1, .enabled = false},
    };
    return table;
}

QWidget *makeAddressBookControl(const ControlDesign &d, QWidget *parent)
{
    switch (d.kind) {
    case ControlKind::TextBox:
        return new TextBox(parent);
    case ControlKind::Navigator:
        return new BookControl(parent);
    // The table's other kinds, such as labels and the timer, get nullptr here, so a caller has to
    // be ready for it.
    default:
        return nullptr;
    }
}

/*
 * Lays out the main window and its splash panel as two constant tables, which BrowserWindow turns
 * into widgets. Small constexpr helpers fill in the fields that a family of buttons shares, so a
 * table row gives only what differs. BrowserWindow builds the "opening" row first, fills that
 * panel from the splash table, and later builds the remaining rows and stacks them by the same
 * table. Positions are in twips, 1440 to the inch. Controllers find controls by the names given
 * here, so a renamed row also needs its lookups changed.
 */
#include "app/browserdesign.h"

#include "base/program.h"

namespace {

using K = ControlKind;
using R = ColourRole;
using namespace Colours;

// The controls of browser mode; most of them wait behind the splash.
constexpr unsigned Browser = Shown::InBrowser;
// Shown values are bits and combine with |. Label20, prayerclick and label1 carry Browser alone,
// the other browser rows both bits. Panels and timers name no modes and keep the field's default.
constexpr unsigned BrowserAfterSplash = Shown::InBrowser | Shown::AfterSplash;
// Rows with this mode also start with shown = false, since the window opens in browser mode. They
// may therefore occupy the same ground as browser rows: Command1 at left 2280, top 120 lies where
// the cmdforward and cmdstop toolbar buttons are.
constexpr unsigned WordProcessor = Shown::InWordProcessor;

// Fields left out of a FontDesign keep its defaults, so this one is neither bold nor underlined.
constexpr FontDesign Toolbar{.face = "Swis721 Ex BT", .size = 8.25};
// Used by cmdexit alone; the other seven toolbar buttons take the smaller Toolbar font.
constexpr FontDesign ToolbarExit{.face = "Swis721 Ex BT", .size = 9.75};
// Shared by the go and comstop buttons beside the address box, which should keep looking like a
// pair.
constexpr FontDesign Palatia12Bold{.face = "Palatia", .size = 12, .bold = true};
// Only the underline is set; face and size stay the defaults of FontDesign.
constexpr FontDesign Link{.underline = true};
// For launch1, the link that leads back from word processor mode to the browser.
constexpr FontDesign Link975{.size = 9.75, .underline = true};

// The eight toolbar buttons share Top 0, 855 x 855, a white background and
// their caption under the picture.
constexpr ControlDesign described(ControlDesign d, const char *description)
{
    // The design came in by value, so this changes a copy and leaves the rest of the row as it
    // was. The description tells apart controls whose captions read alike: cmdstop and comstop are
    // both "Stop", cmdopen is "Go" and go is "GO".
    d.accessibleDescription = description;
    return d;
}

// The calls place the buttons 840 twips apart, from 1080 to 6960, while each is 855 wide.
// Neighbours thus overlap by 15 twips, one pixel at 96 dots per inch: cmdback ends at 1935 and
// cmdforward starts at 1920. The row that comes earlier in the table covers the shared edge. The
// first button starts at 1080, just where the 1080-wide logo ends.
constexpr ControlDesign toolbarButton(const char *name, int left, const char *caption, FontDesign font,
                                      int tab, const char *tooltip, const char *picture,
                                      const char *pressed)
{
    // The tab number is independent of the position: cmdforward has 0 although cmdback, with 26,
    // stands to its left. The window applies the tab order after the controls are built.
    return ControlDesign{.name = name, .kind = K::PictureButton, .place = {left, 0, 855, 855},
                         .caption = caption, .font = font, .back = White, .shown = true, .tab = tab,
                         .tooltip = tooltip, .picture = picture, .pressedPicture = pressed,
                         .modes = BrowserAfterSplash};
}

// The size buttons: 615 x 255 option buttons on the blue of word processor mode.
constexpr ControlDesign sizeButton(const char *name, const char *caption, int left, int top, Colour fore, int tab,
                                  const char *accessibleName)
{
    // The buttons form columns at 7800, 8400 and 8880, with rows 240 apart. At 255 high, each row
    // runs 15 twips into the next. The last two columns are only 480 apart, so Option7 and Option8
    // cover 135 twips of the 615-wide buttons to their left, because they come earlier in the
    // table. The bare number in the caption says little when read aloud, hence the separate
    // accessible name.
    return ControlDesign{.name = name, .kind = K::OptionButton, .place = {left, top, 615, 255},
                         .caption = caption, .back = Blue, .fore = fore, .shown = false, .tab = tab,
                         .accessibleName = accessibleName, .modes = WordProcessor};
}

// The style buttons: a one-letter caption in a 24-point font showing its style.
constexpr ControlDesign styleButton(const char *name, const char *caption, FontDesign font, int left,
                                    int width, const char *tooltip, int tab, const char *accessibleName)
{
    // Width is a parameter because the U button is 735 wide and the others 615. The left edges
    // allow for it: 3480 + 735 = 4215, and the S button starts at 4200, keeping the 15-twip
    // overlap of the other neighbours.
    return ControlDesign{.name = name, .kind = K::PictureButton, .place = {left, 120, width, 495},
                         .caption = caption, .font = font, .back = White, .shown = false, .tab = tab,
                         .tooltip = tooltip, .accessibleName = accessibleName, .modes = WordProcessor};
}

} // namespace

// The window reads this table three times: for the splash panel, for the rows behind it, and for
// the stacking. The last is needed because the splash panel is built before the rows it must
// cover. The row named "opening" is picked out by that exact name, so there must be exactly one.
const QList<ControlDesign> &browserDesign()
{
    // Built on the first call and kept until the program ends. Row order is meaningful, the first
    // being on top. "opening" leads and, at 9735 x 6855, covers the whole 9480 x 6795 client area.
    // The address label reaches from 2280 to 3975, past the left edge of cboURL at 3000; it comes
    // later, so it lies beneath the box instead of hiding its start. ovx0 and ovx1 share one
    // place, with ovx1 hidden at first.
    static const QList<ControlDesign> table = {
        {.name = "opening", .kind = K::Panel, .place = {0, 0, 9735, 6855}, .back = White,
         .accessibleName = "Splash screen"},
        sizeButton("Option8", "72", 8880, 240, R::ApplicationWorkspace, 78, "Font size 72"),
        sizeButton("Option7", "40", 8880, 0, R::ApplicationWorkspace, 77, "Font size 40"),
        sizeButton("Option6", "24", 8400, 480, R::CaptionText, 76, "Font size 24"),
        sizeButton("Option5", "18", 8400, 240, R::ApplicationWorkspace, 75, "Font size 18"),
        sizeButton("Option4", "16", 8400, 0, R::ApplicationWorkspace, 74, "Font size 16"),
        sizeButton("Option3", "14", 7800, 480, R::ApplicationWorkspace, 73, "Font size 14"),
        sizeButton("Option2", "12", 7800, 240, R::ApplicationWorkspace, 72, "Font size 12"),
        sizeButton("Option1", "8", 7800, 0, R::ApplicationWorkspace, 71, "Font size 8"),
        {.name = "prayers", .kind = K::Panel, .place = {240, 480, 9015, 5535}, .back = White, .shown = false,
         .accessibleName = "Prayers"},
        {.name = "websitelist", .kind = K::Panel, .place = {240, 480, 9255, 4695},
         .font = {.face = "Palatia", .size = 15.75, .bold = true}, .back = Blue, .shown = false,
         .singleBorder = true, .accessibleName = "Christian Website List"},
        {.name = "addressbox", .kind = K::Panel, .place = {840, 840, 8280, 4815}, .back = Black, .shown = false,
         .accessibleName = "Address Book"},
        {.name = "textbox", .kind = K::RichTextBox, .place = {240, 840, 9135, 5535}, .back = R::WindowBackground,
         .shown = false, .tab = 29, .accessibleName = "Document", .modes = WordProcessor},
        {.name = "Wweb", .kind = K::WebView, .place = {0, 1320, 9615, 4335}, .shown = true, .tab = 28,
         .accessibleName = "Web page", .modes = BrowserAfterSplash},
        toolbarButton("cmdback", 1080, "Back", Toolbar, 26, "Go Back To Previous Webpage",
                      ":/assets/back.jpg", ":/assets/back-down.jpg"),
        described(toolbarButton("cmdopen", 5280, "Go", Toolbar, 25, "Go to page", ":/assets/go.ico",
                                ":/assets/go-down.ico"),
                  "Asks for a web address and opens it"),
        {.name = "comstop", .kind = K::PictureButton, .place = {8520, 960, 735, 315}, .caption = "Stop",
         .font = Palatia12Bold, .back = R::ApplicationWorkspace, .shown = false, .tab = 23,
         .accessibleDescription = "Stops loading the page, beside the address box", .modes = BrowserAfterSplash},
        {.name = "go", .kind = K::PictureButton, .place = {7680, 960, 735, 315}, .caption = "GO",
         .font = Palatia12Bold, .back = R::ApplicationWorkspace, .shown = false, .tab = 22,
         .accessibleDescription = "Opens the address typed in the address box", .modes = BrowserAfterSplash},
        {.name = "Command4", .kind = K::PictureButton, .place = {4800, 120, 615, 495}, .back = White,
         .shown = false, .tab = 18, .tooltip = "Print", .picture = ":/assets/print.ico", .accessibleName = "Print", .modes = WordProcessor},
        styleButton("Command5", "S", {.size = 24, .strike = true}, 4200, 615, "StrikeThru", 17, "Strikethrough"),
        styleButton("Command3", "U", {.size = 24, .underline = true}, 3480, 735, "Underline", 16, "Underline"),
        styleButton("Command2", "I", {.size = 24, .italic = true}, 2880, 615, "Italics ", 15, "Italic"),
        styleButton("Command1", "B", {.face = "Pegasus", .size = 24, .bold = true}, 2280, 615, "Bold", 14, "Bold"),
        {.name = "Timer6", .kind = K::Timer, .interval = 5000, .enabled = true},
        {.name = "Timer5", .kind = K::Timer, .interval = 1, .enabled = true},
        {.name = "Timer4", .kind = K::Timer, .interval = 200, .enabled = true},
        {.name = "Timer3", .kind = K::Timer, .interval = 100, .enabled = true},
        toolbarButton("cmdrefresh", 4440, "Refresh", Toolbar, 11, "Refresh current page",
                      ":/assets/refresh.ico", ":/assets/refresh-down.ico"),
        {.name = "cboURL", .kind = K::ComboBox, .place = {3000, 960, 4575, 315}, .tab = 9, .accessibleName = "Address", .modes = BrowserAfterSplash},
        {.name = "Timer2", .kind = K::Timer, .interval = 2500, .enabled = true},
        {.name = "Timer1", .kind = K::Timer, .interval = 1, .enabled = true},
        toolbarButton("cmdtime", 6120, "Time", Toolbar, 4, "The Time", ":/assets/time.jpg",
                      ":/assets/time-down.jpg"),
        toolbarButton("cmdhome", 3600, "Home", Toolbar, 3, "Go Home", ":/assets/home.jpg",
                      ":/assets/home-down.jpg"),
        described(toolbarButton("cmdstop", 2760, "Stop", Toolbar, 2, "Stop", ":/assets/stop.ico",
                                ":/assets/stop-down.jpg"),
                  "Stops loading the page, in the toolbar"),
        toolbarButton("cmdexit", 6960, "Exit", ToolbarExit, 1, "Exit ", ":/assets/exit.ico",
                      ":/assets/exit-down.ico"),
        toolbarButton("cmdforward", 1920, "Forward", Toolbar, 0, "Go Forward To Previous Webpage",
                      ":/assets/forward.jpg", ":/assets/forward-down.jpg"),
        {.name = "site1", .kind = K::LinkLabel, .place = {960, 5880, 1095, 495},
         .caption = "Get 1,0000 hits to your website", .font = Link, .back = R::CaptionText, .fore = Blue,
         .upArrow = true, .modes = BrowserAfterSplash},
        {.name = "Label20", .kind = K::LinkLabel, .place = {3600, 6240, 945, 195}, .caption = "AddressBook",
         .font = Link, .back = R::CaptionText, .fore = Blue, .upArrow = true, .wraps = false, .modes = Browser},
        {.name = "prayerclick", .kind = K::LinkLabel, .place = {4800, 6000, 1215, 495},
         .caption = "Click here for prayers", .font = Link, .back = White, .fore = Blue, .upArrow = true, .modes = Browser},
        {.name = "launch1", .kind = K::LinkLabel, .place = {960, 120, 1335, 495}, .caption = "Launch Webbrowser",
         .font = Link975, .back = Blue, .fore = White, .shown = false, .upArrow = true, .modes = WordProcessor},
        {.name = "launch2", .kind = K::LinkLabel, .place = {3600, 5760, 1215, 495},
         .caption = "Launch WordProcessor", .font = Link, .back = R::CaptionText, .fore = Blue, .upArrow = true, .modes = BrowserAfterSplash},
        {.name = "list", .kind = K::LinkLabel, .place = {2160, 5880, 1215, 735}, .caption = "Christian Website List",
         .font = Link, .back = White, .fore = Blue, .shown = false, .upArrow = true, .modes = BrowserAfterSplash},
        {.name = "ovx1", .kind = K::Image, .place = {0, 0, 1080, 1080}, .shown = false, .picture = ":/assets/ovx1.bmp",
         .accessibleName = "Orvexa logo", .modes = BrowserAfterSplash},
        {.name = "ovx0", .kind = K::Image, .place = {0, 0, 1080, 1080}, .picture = ":/assets/ovx0.bmp",
         .accessibleName = "Orvexa logo", .modes = BrowserAfterSplash},
        {.name = "credits", .kind = K::Label, .place = {1560, 960, 615, 255}, .caption = "Credits",
         .back = R::CaptionText, .upArrow = true, .modes = BrowserAfterSplash},
        {.name = "christian", .kind = K::Label, .place = {0, 5880, 975, 495}, .caption = "Christian Websites:",
         .back = R::ApplicationWorkspace, .modes = BrowserAfterSplash},
        {.name = "address", .kind = K::Label, .place = {2280, 960, 1695, 255}, .caption = "Address:", .back = White, .modes = BrowserAfterSplash},
        {.name = "label1", .kind = K::Label, .place = {8400, 5880, 1095, 375}, .back = R::ApplicationWorkspace,
         .accessibleName = "Clock", .modes = Browser},
        {.name = "getwebsite", .kind = K::LinkLabel, .place = {6120, 5760, 2295, 855},
         .caption = "Get your website created for $5-$50 dollars cash and money orders accepted. ", .font = Link,
         .back = R::ApplicationWorkspace, .fore = Blue, .tooltip = "get your website created for $5-$50 dollars",
         .upArrow = true, .modes = BrowserAfterSplash},
        {.name = "add", .kind = K::LinkLabel, .place = {4800, 5760, 1215, 255}, .caption = "add your website",
         .font = Link, .back = R::ApplicationWorkspace, .fore = Blue,
         .tooltip = "Add your christian website to my next browser", .upArrow = true, .modes = BrowserAfterSplash},
    };
    // The reference stays valid for the whole run, and callers that need a selection copy the rows
    // out, as BrowserWindow::part does.
    return table;
}

// Positions here count from the corner of the "opening" panel, the parent of these controls, so
// hiding that panel hides them too. BrowserWindow turns off font merging for the labels, so a
// caption may use only letters that its own face holds.
const QList<ControlDesign> &splashDesign()
{
    // One colour for the text of the seven splash labels, so they change together.
    constexpr Colour caption = Blue;
    // Order matters here as well: Label19 ends at 5775 and Label18 starts at 5760, so the earlier
    // Label19 covers the shared strip. The logo label is 13335 wide and runs past the 9735-wide
    // panel, which clips it. Timer7 is built with the splash, ahead of the timers in the other
    // table.
    static const QList<ControlDesign> table = {
        {.name = "Timer7", .kind = K::Timer, .interval = 2, .enabled = true},
        {.name = "Label21", .kind = K::Label, .place = {7800, 0, 1575, 495}, .caption = "OVX",
         .font = {.face = "Pegasus", .size = 24}, .back = White, .fore = caption},
        {.name = "Label19", .kind = K::Label, .place = {600, 5400, 2175, 375}, .caption = "Orvexa",
         .font = {.size = 18, .bold = true}, .back = R::Desktop, .fore = caption},
        {.name = "Label18", .kind = K::Label, .place = {0, 5760, 3855, 975}, .caption = "Velmarin",
         .font = {.size = 18, .bold = true}, .back = White, .fore = caption},
        {.name = "logo", .kind = K::Label, .place = {600, 480, 13335, 735}, .caption = Program::Name,
         .font = {.face = "Palatia", .size = 26.25, .bold = true}, .back = White, .fore = caption},
        {.name = "Image2", .kind = K::Image, .place = {3240, 1440, 4035, 2610}, .picture = ":/assets/emblem.gif",
         .accessibleName = "Cross emblem"},
        {.name = "versionlogo", .kind = K::Label, .place = {4200, 4320, 2295, 855}, .caption = "version1",
         .font = {.face = "Palatia", .size = 26.25, .bold = true}, .back = White, .fore = caption},
        {.name = "Image3", .kind = K::Image, .place = {3960, 5760, 2220, 510}, .picture = ":/assets/stripes.bmp",
         .accessibleName = "Loading bar"},
        {.name = "Label2", .kind = K::Label, .place = {4320, 5280, 3135, 375}, .caption = "Loading",
         .font = {.face = "Palatia", .size = 15.75, .bold = true}, .back = White, .fore = caption},
        {.name = "week", .kind = K::Label, .place = {1560, 4080, 1335, 375}, .caption = "Week One",
         .font = {.size = 12, .bold = true}, .back = White, .fore = caption},
    };
    return table;
}

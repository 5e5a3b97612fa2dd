/*
 * Builds the fixed table of the directory's controls: headings, the close button, two dividing
 * lines and an entry for each link, with the helpers link() and line() filling in what their
 * entries share. The table decides more than looks: WebsiteDirectory finds the links by the names
 * linkName() makes, and works out columns and key order from the places given here. A renamed or
 * moved entry can thus change how the directory behaves.
 */
#include "panels/websitelistdesign.h"

namespace {

using K = ControlKind;
using R = ColourRole;
using namespace Colours;

constexpr FontDesign LinkFont{.size = 9.75, .bold = true, .underline = true};

// Links share font, blue background and the up-arrow setting; only name, caption, place and text
// colour vary.
constexpr ControlDesign link(const char *name, const char *caption, int left, int top, int width, int height,
                             Colour fore)
{
    return ControlDesign{.name = name, .kind = K::LinkLabel, .place = {left, top, width, height},
                         .caption = caption, .font = LinkFont, .back = Blue, .fore = fore, .upArrow = true};
}

// A line's place holds its two ends; both lines run past the panel's bottom
// edge and are cut off there.
constexpr ControlDesign line(const char *name, int x)
{
    // The four numbers are x1, y1, x2, y2 here, not left, top, width, height; the same x twice
    // makes the line vertical.
    return ControlDesign{.name = name, .kind = K::Line, .place = {x, 1560, x, 4920}, .fore = White};
}

// For the links these are only starting text colours: once a hover or a key step repaints a link,
// it is yellow or white.
constexpr Colour W = White;
constexpr Colour A = R::ApplicationWorkspace;
constexpr Colour C = R::CaptionText;

} // namespace

QString WebsiteList::linkName(int link)
{
    // The number is not padded: 3 gives site3, which must match the name in the table.
    return QStringLiteral("site%1").arg(link);
}

const QList<ControlDesign> &WebsiteList::design()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid. Rows do not follow reading order: site3 at top 2640 lies below site4 at 1680
    // and site5 at 2280.
    static const QList<ControlDesign> table = {
        {.name = "logo1", .kind = K::Label, .place = {120, 360, 8895, 735},
         .caption = "Orvexa's List Of Great Christian Websites",
         .font = {.face = "Signboard", .size = 15.75, .bold = true}, .back = Blue, .fore = A},
        {.name = "prayer", .kind = K::Label, .place = {240, 1200, 2535, 375}, .caption = "Prayer Websites",
         .font = {.face = "Signboard", .size = 12}, .back = Blue, .fore = W},
        {.name = "Familysite", .kind = K::Label, .place = {2880, 1200, 3615, 255},
         .caption = "Family Oriented WeBsites", .font = {.face = "Signboard", .size = 12}, .back = Blue, .fore = W},
        {.name = "biblesites", .kind = K::Label, .place = {6480, 1200, 2655, 375}, .caption = "Bible Study Websites",
         .font = {.face = "Signboard", .size = 11.25}, .back = Blue, .fore = W},
        {.name = "cancel", .kind = K::PictureButton, .place = {120, 4200, 975, 375}, .caption = "Close",
         .back = Blue, .tab = 85},
        line("Line1", 2760),
        line("Line2", 6360),
        link("site3", "Prayer in Progress", 360, 2640, 2295, 375, C),
        link("site4", "Full Gospel Prayer Fellowship", 360, 1680, 2055, 495, A),
        link("site5", "Prayer 4 U2", 600, 2280, 1335, 255, A),
        link("site6", "Sunday School Everyday", 3240, 1680, 2655, 255, W),
        link("site7", "Gavrets Pad", 3840, 1920, 1815, 255, W),
        link("site8", "Some Call It Heaven", 3600, 2160, 2415, 255, W),
        link("site9", "Dorvain Christian Corner and Bible Study", 6480, 1560, 2655, 495, A),
        link("site10", "Almeks Garden of Hope", 3480, 2400, 2655, 255, W),
        link("site11", "Taren and Quilla", 3600, 2640, 1695, 255, A),
        link("site12", "Penwy For Christ", 3720, 2880, 1695, 255, A),
        link("site13", "Ulvina's Place In CyberSpace", 2880, 3120, 3375, 255, A),
        link("site14", "Lirel's Webpage", 3360, 3360, 2535, 255, A),
        link("site15", "Brisolde's Wind Beneath My Wngs", 3240, 3600, 2775, 495, W),
        link("site16", "God's Love", 6840, 2160, 1455, 255, W),
        link("site17", "Jesus is LORD", 6840, 2520, 1575, 255, A),
        link("site18", "Jesus Is Light", 480, 3000, 1695, 255, A),
        link("site19", "Manna", 840, 3360, 855, 255, A),
        link("site20", "Warriors Of Christ", 360, 3720, 2055, 255, A),
        link("site21", "Yelvas Graphics", 3360, 4080, 2175, 255, A),
        link("site22", "The Sanctuary", 6840, 2880, 1575, 255, A),
        link("site23", "Beams Of Hope", 6720, 3240, 1695, 255, A),
        link("site24", "Duvik and Ostrel", 6720, 3600, 2055, 255, A),
        link("site25", "Kestavos Homepage", 6720, 3960, 2775, 495, A),
    };
    return table;
}

#include "panels/prayersdesign.h"

#include <QByteArray>

namespace {

using K = ControlKind;
using R = ColourRole;

// The salutation stands on a line of its own: the run of spaces after it is
// longer than the label is wide, so the body wraps onto the next line.
QByteArray prayer(const char *body)
{
    return QByteArrayLiteral("Dear GOD,") + QByteArray(125, ' ') + body;
}

const char GuidanceBody[] =
    "I come to you today because my confidence is failing me. I have failed so many times before that I "
    "am afraid to try again, and I have started to believe that I will never accomplish anything "
    "worthwhile. Please give me the confidence to stand up and try once more. Help me to understand what "
    "I am worth in your eyes, so that I stop measuring myself by my past mistakes. Give me the strength "
    "and determination to keep striving toward the goals I have set for myself, and do not let me give up "
    "when the road is hard. I pray this in the name of Jesus. AMEN.";

const char RightThingBody[] =
    "I am weak when it comes to telling right from wrong. Satan is clever, and he makes the wrong things "
    "seem right to me, so that I walk the wrong way while I believe I am doing good. Sometimes I cannot "
    "tell his voice from yours. Please help me to make the right decisions in everything I do, at home, "
    "at work, and with the people I love. Thank you for helping me with the important decision I had to "
    "make, for I could not have made it without your guidance. When the devil whispers to me in words "
    "that are disguised to sound like yours, let me recognise them for what they are and ignore them "
    "completely. Let me follow your word and nothing else, so that every step I take is one you would "
    "have me take. Thank you for listening to me and for never giving up on me. GOD BLESS :) ";

constexpr FontDesign Title{.size = 9.75, .bold = true};
constexpr FontDesign Text{.bold = true};

} // namespace

const QList<ControlDesign> &Prayers::design()
{
    static const QByteArray guidance = prayer(GuidanceBody);
    static const QByteArray rightThing = prayer(RightThingBody);
    static const QList<ControlDesign> table = {
        {.name = "Label5", .kind = K::Label, .place = {240, 240, 2535, 375}, .caption = "Prayer For Guidance",
         .font = Title, .back = R::CaptionText},
        {.name = "Label6", .kind = K::Label, .place = {240, 600, 3255, 4455}, .caption = guidance.constData(),
         .font = Text, .back = R::CaptionText},
        {.name = "Label3", .kind = K::Label, .place = {4680, 120, 2535, 495},
         .caption = "Prayer To Do The Right Thing", .font = Title, .back = R::CaptionText},
        {.name = "Label4", .kind = K::Label, .place = {4680, 600, 3255, 4935}, .caption = rightThing.constData(),
         .font = Text, .back = R::CaptionText},
        {.name = "Close1", .kind = K::PictureButton, .place = {240, 5040, 975, 495}, .caption = "Close",
         .back = R::CaptionText, .tab = 84},
    };
    return table;
}

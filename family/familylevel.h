#pragma once

#include <QString>
#include <optional>

// How much of the web a family lets through, by age. Every level keeps
// adverts, trackers and harmful sites out and SafeSearch on; what differs
// is what they close besides.
enum class FamilyLevel { YoungChildren, Children, Teenagers, Adults };

namespace FamilyLevels {

// The level of a new user, and of one whose settings cannot be read.
inline constexpr FamilyLevel Default = FamilyLevel::Children;

// Whether sites for adults and gambling sites are closed.
inline bool closesSitesByKind(FamilyLevel level)
{
    return level != FamilyLevel::Adults;
}

// Whether only approved sites open.
inline bool opensApprovedOnly(FamilyLevel level)
{
    return level == FamilyLevel::YoungChildren;
}

// The score of a page's words above which the page is closed; none where
// words are not judged.
inline std::optional<int> wordLimit(FamilyLevel level)
{
    switch (level) {
    case FamilyLevel::YoungChildren:
        return 50;
    case FamilyLevel::Children:
        return 100;
    case FamilyLevel::Teenagers:
        return 160;
    case FamilyLevel::Adults:
        break;
    }
    return std::nullopt;
}

// The level by its name in a policy or settings file ("young-children",
// "children", "teenagers", "adults"), and back.
std::optional<FamilyLevel> fromName(const QString &name);
QString name(FamilyLevel level);

}

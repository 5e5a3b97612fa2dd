/*
 * Maps each level to its name in files and back through one table, so what name() writes,
 * fromName() reads back as the same level.
 */
#include "family/familylevel.h"

#include <array>
#include <utility>

namespace FamilyLevels {

namespace {
constexpr std::array<std::pair<FamilyLevel, const char *>, 4> Names = {{
    {FamilyLevel::YoungChildren, "young-children"},
    {FamilyLevel::Children, "children"},
    {FamilyLevel::Teenagers, "teenagers"},
    {FamilyLevel::Adults, "adults"},
}};
}

std::optional<FamilyLevel> fromName(const QString &name)
{
    for (const auto &[level, text] : Names)
        if (name == QLatin1String(text))
            return level;
    // The match is exact, case included: "Children" gives no level.
    return std::nullopt;
}

QString name(FamilyLevel level)
{
    for (const auto &[each, text] : Names)
        if (each == level)
            return QLatin1String(text);
    return {};
}

}

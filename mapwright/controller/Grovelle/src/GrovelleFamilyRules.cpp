/*
 * Naming and selection rules for the two page sets, knob pages and pad pages. The page name is
 * built on the class name, so a new wording in pageClassName shows in both.
 */
#include "vx/mapwright/GrovelleFamilyRules.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/Model.h"

namespace VX::DETAIL
{

std::string GrovelleFamilyRules::pageClassName(IPagesSupport::eSetType set)
{
    switch (set)
    {
    case IPagesSupport::eSetPages:
        return "Knob Page";
    case IPagesSupport::eSetGroups:
        return "Pad Page";
    default:
        return "Page";
    }
}

std::string GrovelleFamilyRules::pageName(IPagesSupport::eSetType set, unsigned position)
{
    // Pad pages count in letters, the others from 1: position 2 gives "Pad Page C" or "Knob Page
    // 3". The sum with 1ull is wider than unsigned, so the highest position does not wrap to 0.
    if (set == IPagesSupport::eSetGroups)
        return GP::format("%1% %2%", pageClassName(set), static_cast<char>('A' + position));
    return GP::format("%1% %2%", pageClassName(set), position + 1ull);
}

bool GrovelleFamilyRules::isPageSetSupported(IPagesSupport::eSetType set)
{
    return set == IPagesSupport::eSetPages || set == IPagesSupport::eSetGroups;
}

bool GrovelleFamilyRules::isAnyGroupButtonSelected(const Model& model, const tGroupButtons& groups)
{
    const Model::tSectionSelection* selection = model.getSectionSelection(model.getCurrentDeviceSection());
    // With no selection for the current section, no group button counts as selected.
    if (selection == nullptr)
        return false;
    for (const Model::tSelectionRow& row : selection->m_vecRows)
        for (const char* name : groups)
            if (row.getName() == name)
                return true;
    return false;
}

} // namespace VX::DETAIL

#pragma once

#include "vx/mapwright/IPagesSupport.h"

#include <string>

namespace VX
{

class Model;

namespace DETAIL
{

/// What the Grovelle controller MK1 and MK2 models share about their page sets: knob pages (set 0,
/// numbered) and pad-group pages (set 1, lettered), nothing else.
struct GrovelleFamilyRules
{
    /// "Knob Page" for set 0, "Pad Page" for set 1, "Page" otherwise.
    static std::string pageClassName(IPagesSupport::eSetType set);
    /// "Pad Page A" to "Pad Page H" for set 1; "<class name> <position + 1>" otherwise.
    static std::string pageName(IPagesSupport::eSetType set, unsigned position);
    /// Sets 0 and 1.
    static bool isPageSetSupported(IPagesSupport::eSetType set);
    using tGroupButtons = const char* const[8];
    /// Whether any of the eight group buttons is selected in the model's current device section: they
    /// stop being assignable when the pad-group pages come on.
    static bool isAnyGroupButtonSelected(const Model& model, const tGroupButtons& groups);
};

} // namespace DETAIL
} // namespace VX

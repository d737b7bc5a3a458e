#include "vx/hwl2/ControlNames.h"

#include <cstring>
#include <iterator>

namespace VX::HWL2
{

namespace
{

// The entries point at the constants themselves, so the table and the constants are the same data.
constexpr ControlNameEntry s_aEntries[] = {
#define VX_CONTROL_MODEL(ns, title)
#define VX_CONTROL_NAME(ns, identifier, text) {#ns, #identifier, ns::identifier},
#include "vx/hwl2/ControlNames.def"
#undef VX_CONTROL_NAME
#undef VX_CONTROL_MODEL
};

struct tModelTitle
{
    const char* strNamespace;
    const char* strTitle;
};

constexpr tModelTitle s_aModelTitles[] = {
#define VX_CONTROL_MODEL(ns, title) {#ns, title},
#define VX_CONTROL_NAME(ns, identifier, text)
#include "vx/hwl2/ControlNames.def"
#undef VX_CONTROL_NAME
#undef VX_CONTROL_MODEL
};

constexpr std::size_t s_nModelCount = std::size(s_aModelTitles);

struct tModels
{
    ControlNameModel aModels[s_nModelCount];

    tModels()
    {
        // Each model's entries follow one another in the table, in the order of the titles.
        const ControlNameEntry* pEntry = std::begin(s_aEntries);
        for (std::size_t i = 0; i < s_nModelCount; ++i)
        {
            const ControlNameEntry* pFirst = pEntry;
            while (pEntry != std::end(s_aEntries) &&
                   std::strcmp(pEntry->strNamespace, s_aModelTitles[i].strNamespace) == 0)
                ++pEntry;
            aModels[i] = {s_aModelTitles[i].strNamespace, s_aModelTitles[i].strTitle, pFirst,
                          std::size_t(pEntry - pFirst)};
        }
    }
};

} // namespace

const ControlNameEntry* getControlNameTable(std::size_t& count)
{
    count = std::size(s_aEntries);
    return s_aEntries;
}

const ControlNameModel* getControlNameModels(std::size_t& count)
{
    static const tModels s_aModels;
    count = s_nModelCount;
    return s_aModels.aModels;
}

} // namespace VX::HWL2

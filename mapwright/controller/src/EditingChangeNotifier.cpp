/*
 * Counts mapping edits separately for the user's and other edits, and signals once per kind when
 * its minimum is reached, until a reset.
 */
#include "vx/mapwright/EditingChangeNotifier.h"

namespace VX
{

EditingChangeNotifier::~EditingChangeNotifier() = default;

void EditingChangeNotifier::emitMappingWasEdited(Model* model, bool isUser)
{
    const std::size_t kind = isUser ? 1 : 0;
    if (m_aExhausted[kind])
        return;
    if (++m_aCounts[kind] < s_minimumMappingEdits[kind])
        return;
    // Set before the signal, so an edit made by a slot cannot signal again.
    m_aExhausted[kind] = true;
    sigMappingWasEdited(model, isUser);
}

void EditingChangeNotifier::resetMappingEditCounts()
{
    m_aCounts = {};
    m_aExhausted = {};
}

} // namespace VX

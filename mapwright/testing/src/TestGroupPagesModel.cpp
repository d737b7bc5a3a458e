/*
 * A model over a map handler that has no controller, with support for group pages fixed at
 * construction. Ordinary pages count as supported and enabled throughout, while group pages need
 * both that support and a flag that can be switched later, with a signal on each change.
 */
#include "vx/mapwright/testing/TestGroupPagesModel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"

namespace VX::TESTING
{

TestGroupPagesModel::TestGroupPagesModel(bool groupPages, const std::string& name)
    : Model(HWL2::ProductDB::eProductNone),
      m_pMap(VX::HWL2::MapHandler::make<HWL2::Grovelle::MapHandler>(nullptr, 0)), m_bGroupPages(groupPages),
      m_strName(name)
{
    setNumberOfDeviceSections(m_pMap->getNumDeviceSections());
}

TestGroupPagesModel::~TestGroupPagesModel() = default;

HWL2::MapHandler* TestGroupPagesModel::getMap()
{
    return m_pMap.get();
}

const HWL2::MapHandler* TestGroupPagesModel::getMap() const
{
    return m_pMap.get();
}

// The controller is dropped on purpose: the map handler was made with a null one and keeps working
// without it.
void TestGroupPagesModel::setController(std::shared_ptr<HWL2::Controller>) {}

bool TestGroupPagesModel::arePagesOfTypeSupported(eSetType set) const
{
    return set == eSetPages || (m_bGroupPages && set == eSetGroups);
}

bool TestGroupPagesModel::getPagesOfTypeEnabled(eSetType set) const
{
    return set == eSetPages || (m_bGroupPages && set == eSetGroups && m_bGroupsEnabled);
}

void TestGroupPagesModel::setPagesOfTypeEnabled(eSetType set, bool enabled)
{
    // Ordinary pages cannot be switched off, and setting the value already held returns here, so
    // the signal below stands for a real change.
    if (!m_bGroupPages || set != eSetGroups || enabled == m_bGroupsEnabled)
        return;
    m_bGroupsEnabled = enabled;
    sigPagesEnabled(set, enabled);
}

std::string TestGroupPagesModel::getDefaultPageClassName(eSetType set) const
{
    return set == eSetGroups ? "Pad Page" : "Page";
}

} // namespace VX::TESTING

#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"

namespace VX
{

// The page's code is compiled once, here, for the P4.
template class DeckoraUnitPreferencePanel<DeckoraTrelkinP4InstanceModel, DeckoraTrelkinP4Controller,
                                          DETAIL::s_aP4PreferenceRow>;

} // namespace VX

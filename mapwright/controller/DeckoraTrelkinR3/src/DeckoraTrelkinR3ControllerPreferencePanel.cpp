#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"

namespace VX
{

// The page's code is compiled once, here, for the R3.
template class DeckoraDeckPreferencePanel<DeckoraTrelkinR3InstanceModel, DeckoraTrelkinR3Controller,
                                          DETAIL::s_aR3PreferenceRow>;

} // namespace VX

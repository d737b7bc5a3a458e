#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"

namespace VX
{

// The page's code is compiled once, here, for the R5.
template class DeckoraDeckPreferencePanel<DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Controller,
                                          DETAIL::s_aR5PreferenceRow>;

} // namespace VX

#include "vx/mapwright/DeckoraTrelkinK2PreferencePanel.h"

namespace VX
{

// The page's code is compiled once, here, for the K2.
template class DeckoraUnitPreferencePanel<DeckoraTrelkinK2InstanceModel, DeckoraTrelkinK2Controller,
                                          DETAIL::s_aK2PreferenceRow>;

} // namespace VX

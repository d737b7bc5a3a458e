/*
 * Defines the notifier's destructor here, with nothing beyond default destruction.
 */
#include "vx/mapwright/SelectionChangeNotifier.h"

namespace VX
{

SelectionChangeNotifier::~SelectionChangeNotifier() = default;

} // namespace VX

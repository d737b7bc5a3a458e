#include "vx/mapwright/App.h"

#include "vx/mapwright/KeysUnit.h"
#include "vx/mapwright/Unit.h"

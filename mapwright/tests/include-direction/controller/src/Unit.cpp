#include "vx/mapwright/Unit.h"

#include "vx/mapwright/App.h"
#include "vx/mapwright/KeysUnit.h"

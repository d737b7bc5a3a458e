#include "vx/mapwright/KeysUnit.h"

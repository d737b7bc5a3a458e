#include "vx/mapwright/Window.h"

#include "vx/mapwright/Unit.h"
#include <vx/mapwright/Window.h>

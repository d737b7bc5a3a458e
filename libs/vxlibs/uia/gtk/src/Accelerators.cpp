#include "vx/uia/Accelerators.h"

namespace VX::UIA
{

int AcceleratorManagerImplMap::getCommand(unsigned key) const
{
    auto exact = m_mapCommands.find(key);
    if (exact != m_mapCommands.end())
        return exact->second;
    // A keypad key falls back to the main keyboard's key of the same code.
    auto mainKey = m_mapCommands.find(key & 0xff01ffffu);
    return mainKey != m_mapCommands.end() ? mainKey->second : 0;
}

} // namespace VX::UIA

/*
 * Lets splitting start afresh: leading data bytes are dropped until a status byte comes.
 */
#include "MIDI/MIDIMessageSplitter.h"

namespace VX::HWL2::SERVER::DETAIL
{

void MIDIMessageSplitter::reset()
{
    m_nRunningStatus = 0;
    m_bInSysEx = false;
}

} // namespace VX::HWL2::SERVER::DETAIL

#pragma once

#include "vx/gp/UtfConversion.h"

#include <xercesc/util/XercesDefs.hpp>

namespace VX::XML::DETAIL
{

/// The UTF-16 form of a NUL-terminated UTF-8 text as xerces-c takes it; undecodable sequences are
/// dropped. The returned holder owns the units.
inline auto toXMLCh(const char* text)
{
    static_assert(sizeof(XMLCh) == sizeof(char16_t), "xerces-c units are UTF-16");
    return GP::utf_to_utf_chseqref<XMLCh>(text);
}

} // namespace VX::XML::DETAIL

#pragma once

// Forward declarations of the xerces-c DOM types that the public headers hold pointers to, so that
// users of this library do not pull in the DOM headers.

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace VX::XML::DETAIL
{
using DOMDocument = XERCES_CPP_NAMESPACE::DOMDocument;
using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;
} // namespace VX::XML::DETAIL

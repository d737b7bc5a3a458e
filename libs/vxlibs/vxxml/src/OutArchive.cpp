#include "vx/xml/OutArchive.h"

#include "vx/gp/Assertion.h"

#include <xercesc/dom/DOM.hpp>

#include <string>

namespace VX::XML
{

namespace xc = XERCES_CPP_NAMESPACE;

template <>
bool OutArchive::toChildInternal<const char*>(const char* const& name)
{
    m_aNode.addChild(name, static_cast<const char*>(nullptr), &m_aNode);
    return true;
}

void OutArchive::endChild()
{
    VX_ASSERT(!m_aNode.isEmpty());
    xc::DOMNode* parent = m_aNode.getElement()->getParentNode();
    // The root element's parent is the document node, which is no element: the cursor stays.
    if (parent != nullptr && parent->getNodeType() == xc::DOMNode::ELEMENT_NODE)
        m_aNode.setElement(static_cast<xc::DOMElement*>(parent));
}

OutArchive& operator>>(unsigned value, OutArchive& archive)
{
    archive.getNode().setContent(std::to_string(value).c_str());
    return archive;
}

} // namespace VX::XML

/*
 * Edits a DOM tree through a handle that is a bare element pointer. New elements, texts and
 * attributes are made by the element's owner document, which keeps their memory, so the handle
 * frees nothing and must not be used once the tree is released.
 */
#include "vx/xml/Node.h"

#include "XmlText.h"
#include "vx/gp/Assertion.h"
#include "vx/xml/Atom.h"

#include <xercesc/dom/DOM.hpp>

namespace VX::XML
{

namespace xc = XERCES_CPP_NAMESPACE;

Node* Node::addChild(const GP::CharSequence<char>& name, const char* text, Node* out)
{
    VX_ASSERT(m_pElement != nullptr);
    xc::DOMDocument* document = m_pElement->getOwnerDocument();
    xc::DOMElement* child = document->createElement(DETAIL::toXMLCh(name.getData()).data());
    m_pElement->appendChild(child);
    // Null text adds no text node, while "" adds an empty one; the serializer writes the two
    // differently.
    if (text != nullptr)
        child->appendChild(document->createTextNode(DETAIL::toXMLCh(text).data()));
    // Assigned last, so `out` may be this very handle: `OutArchive` steps down into the new child
    // that way.
    if (out != nullptr)
        out->m_pElement = child;
    return out;
}

Node* Node::addChild(const GP::CharSequence<char>& name, const Atom& value, Node* out)
{
    return addChild(name, value.c_str(), out);
}

void Node::addAttribute(const GP::CharSequence<char>& name, const char* value)
{
    VX_ASSERT(m_pElement != nullptr);
    xc::DOMAttr* attribute =
        m_pElement->getOwnerDocument()->createAttribute(DETAIL::toXMLCh(name.getData()).data());
    attribute->setNodeValue(DETAIL::toXMLCh(value).data());
    // A replaced attribute of the same name comes back to us; it is owned by the document either way.
    m_pElement->setAttributeNode(attribute);
}

void Node::addAttribute(const GP::CharSequence<char>& name, const Atom& value)
{
    addAttribute(name, value.c_str());
}

// Overwrites the first direct text child and leaves the other children alone; without a text
// child, a new one is appended after them.
void Node::setContent(const char* text)
{
    VX_ASSERT(m_pElement != nullptr);
    const auto units = DETAIL::toXMLCh(text);
    for (xc::DOMNode* child = m_pElement->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (child->getNodeType() == xc::DOMNode::TEXT_NODE)
        {
            child->setNodeValue(units.data());
            return;
        }
    }
    m_pElement->appendChild(m_pElement->getOwnerDocument()->createTextNode(units.data()));
}

} // namespace VX::XML

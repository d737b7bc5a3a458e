#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/xml/XercesFwd.h"

namespace VX::XML
{

class Atom;

/// A handle of one element of a document; empty after construction. It owns nothing: elements belong
/// to their document and the handle is valid only while that document is neither released nor made
/// anew. Names and texts are NUL-terminated UTF-8; sequences that do not decode are dropped.
class Node
{
public:
    Node() = default;
    explicit Node(DETAIL::DOMElement* element) : m_pElement(element) {}

    bool isEmpty() const { return m_pElement == nullptr; }
    DETAIL::DOMElement* getElement() const { return m_pElement; }
    void setElement(DETAIL::DOMElement* element) { m_pElement = element; }

    /// Appends a new element `name` as the last child. A non-null `text` becomes its one text child (an
    /// empty text too); null leaves it without children. `out`, when given, is set to the new element;
    /// `out` is returned.
    Node* addChild(const GP::CharSequence<char>& name, const char* text, Node* out);
    /// The same with the atom's text, always as a text child.
    Node* addChild(const GP::CharSequence<char>& name, const Atom& value, Node* out);

    /// Sets an attribute, replacing an earlier one of the same name.
    void addAttribute(const GP::CharSequence<char>& name, const char* value);
    void addAttribute(const GP::CharSequence<char>& name, const Atom& value);

    /// Replaces the value of the first text child, or appends a text child when there is none.
    void setContent(const char* text);

private:
    DETAIL::DOMElement* m_pElement = nullptr;
};

} // namespace VX::XML

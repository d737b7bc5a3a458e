#pragma once

#include "vx/xml/Node.h"

namespace VX::XML
{

/// A cursor on an element for writing nested values: move into a new child, write, move back out.
class OutArchive
{
public:
    explicit OutArchive(Node& node) : m_aNode(node) {}

    /// Appends a child element named `name` without text and moves the cursor to it. True. Names are
    /// texts: anything that converts to `const char*` (a literal, a buffer) is passed on as one.
    template <typename T>
    bool toChildInternal(const T& name);

    /// Moves the cursor to the parent element, when the cursor's element has one.
    void endChild();

    Node& getNode() { return m_aNode; }

private:
    Node m_aNode;
};

template <>
bool OutArchive::toChildInternal<const char*>(const char* const& name);

template <typename T>
bool OutArchive::toChildInternal(const T& name)
{
    const char* text = name;
    return toChildInternal<const char*>(text);
}

/// Sets the text of the cursor's element to `value` in decimal, replacing an earlier text.
OutArchive& operator>>(unsigned value, OutArchive& archive);

} // namespace VX::XML

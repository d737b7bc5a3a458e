#include "vx/xml/Atom.h"

#include <cstdio>

namespace VX::XML
{

void Atom::setInt(int value)
{
    m_strText = std::to_string(value);
}

void Atom::setUnsigned(unsigned value)
{
    m_strText = std::to_string(value);
}

void Atom::setFloat(float value)
{
    // %f of a float can be long (3.4e38 has 39 digits before the point): measure first.
    const double promoted = value;
    const int length = std::snprintf(nullptr, 0, "%f", promoted);
    if (length < 0)
    {
        m_strText.clear();
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", promoted);
    text.resize(static_cast<std::size_t>(length));
    m_strText = std::move(text);
}

} // namespace VX::XML

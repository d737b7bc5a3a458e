#pragma once

#include <string>

namespace VX::XML
{

/// One text value of a document, UTF-8: the text of an element or the value of an attribute. Every
/// setter replaces the text.
class Atom
{
public:
    Atom() = default;

    /// Decimal, negative values with a leading '-'.
    void setInt(int value);
    /// Decimal.
    void setUnsigned(unsigned value);
    /// Fixed notation with six digits after the point, as the C conversion %f writes it.
    void setFloat(float value);
    /// The bytes unchanged.
    void setString(const std::string& value) { m_strText = value; }

    const std::string& getString() const { return m_strText; }
    const char* c_str() const { return m_strText.c_str(); }

private:
    std::string m_strText;
};

} // namespace VX::XML

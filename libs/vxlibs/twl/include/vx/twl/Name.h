#pragma once

#include <string>
#include <string_view>

namespace VX::TWL
{

/// An interned text (widget ids, style classes): equal texts share one stored copy, so two names compare
/// by address. Copies are cheap; the stored texts live as long as the process.
class Name
{
public:
    Name();
    explicit Name(std::string_view text);

    const std::string& str() const { return *m_pText; }
    const char* c_str() const { return m_pText->c_str(); }
    bool empty() const { return m_pText->empty(); }

    friend bool operator==(const Name& a, const Name& b) { return a.m_pText == b.m_pText; }
    friend bool operator!=(const Name& a, const Name& b) { return a.m_pText != b.m_pText; }

private:
    const std::string* m_pText;
};

} // namespace VX::TWL

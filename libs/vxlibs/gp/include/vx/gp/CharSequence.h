#pragma once

#include <cstddef>
#include <string>

namespace VX::GP
{

/// A non-owning view of characters: the common text argument of the libraries. The viewed text must
/// outlive the view. Some consumers read the text as NUL-terminated from `m_pData`, so views made from
/// a pointer and a length should end at a NUL, as `std::string` data does.
template <typename CharT>
struct CharSequence
{
    const CharT* m_pData;
    std::size_t m_nLength;

    CharSequence() : m_pData(emptyText()), m_nLength(0) {}

    CharSequence(const std::basic_string<CharT>& text) : m_pData(text.c_str()), m_nLength(text.size()) {}

    /// A NUL-terminated text (string literals and character buffers too); a null pointer is the empty text.
    CharSequence(const CharT* text)
        : m_pData(text != nullptr ? text : emptyText()),
          m_nLength(text != nullptr ? std::char_traits<CharT>::length(text) : 0)
    {
    }

    CharSequence(const CharT* data, std::size_t length) : m_pData(data), m_nLength(length) {}

    const CharT* getData() const { return m_pData; }
    std::size_t getLength() const { return m_nLength; }
    bool isEmpty() const { return m_nLength == 0; }
    std::basic_string<CharT> toString() const { return std::basic_string<CharT>(m_pData, m_nLength); }

private:
    static const CharT* emptyText()
    {
        static const CharT s_empty[1] = {CharT()};
        return s_empty;
    }
};

} // namespace VX::GP

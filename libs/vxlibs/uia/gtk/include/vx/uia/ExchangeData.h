#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace VX::UIA
{

class ClipBoardFormat;
class ClipBoardFormatHandle;

namespace DETAIL
{
class IPasteboard;
}

/// One board, the system clipboard or a drag's private one, filled from a format or read into one. It
/// holds null when setting the board up failed.
class ExchangeData
{
public:
    /// Shares an existing board.
    explicit ExchangeData(std::shared_ptr<DETAIL::IPasteboard> pasteboard);
    /// Creates the board (the system clipboard when `systemClipboard`, else a new private one) and fills
    /// it with `format`.
    ExchangeData(const ClipBoardFormat& format, bool systemClipboard);
    ~ExchangeData();

    ExchangeData(const ExchangeData&) = delete;
    ExchangeData& operator=(const ExchangeData&) = delete;

    bool isValid() const { return m_pPasteboard != nullptr; }
    const std::shared_ptr<DETAIL::IPasteboard>& getPasteboard() const { return m_pPasteboard; }

    /// Whether any item has a flavor that conforms to the handle's type.
    bool containsFormat(const ClipBoardFormatHandle& handle) const;
    /// Reads the format's value out of the board.
    bool getFormat(ClipBoardFormat& format) const;
    /// Reads one flavor of one item as UTF-8 text and passes it to the format as UTF-16.
    bool copyAndConvertData(ClipBoardFormat& format, std::size_t item, const std::string& flavor) const;

private:
    std::shared_ptr<DETAIL::IPasteboard> m_pPasteboard;
};

/// The system clipboard.
class ClipBoard
{
public:
    static void setFormat(const ClipBoardFormat& format);
    static bool getFormat(ClipBoardFormat& format);
};

} // namespace VX::UIA

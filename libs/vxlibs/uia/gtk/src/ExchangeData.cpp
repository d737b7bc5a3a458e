/*
 * Moves data between clipboard formats and a pasteboard, either the system clipboard or a private
 * one. Writing happens in the constructor taking a format, which clears the board, checks
 * ownership and puts one flavor per item. Reading goes through getFormat, which first asks
 * containsFormat and then offers the format data item by item. An object whose board could not be
 * opened or written keeps no pasteboard and reports no formats. Item numbers on a pasteboard start
 * at 1.
 */
#include "vx/uia/ExchangeData.h"

#include "vx/gp/UtfConversion.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Pasteboard.h"

#include <vector>

namespace VX::UIA
{

namespace
{
std::shared_ptr<DETAIL::IPasteboard> openSystemClipboard()
{
    // Without a backend there is no system clipboard; both callers check for the null result.
    DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    return backend ? backend->openClipboard() : nullptr;
}
} // namespace

ExchangeData::ExchangeData(std::shared_ptr<DETAIL::IPasteboard> pasteboard)
    : m_pPasteboard(std::move(pasteboard))
{
}

ExchangeData::ExchangeData(const ClipBoardFormat& format, bool systemClipboard)
{
    std::shared_ptr<DETAIL::IPasteboard> board =
        systemClipboard ? openSystemClipboard() : DETAIL::createPrivatePasteboard();
    if (!board || !board->clear())
        return;
    // Written only while this program owns the board and no other client changed it since the clear.
    const DETAIL::IPasteboard::tSyncState state = board->synchronize();
    if (!state.clientIsOwner || state.modified)
        return;
    tOSDataItems items;
    format.writeOSData(items);
    bool anyPut = false;
    // The put stands left of the || so that it runs for each item, even after an earlier one
    // succeeded. Index 0 of the list becomes item 1 on the board.
    for (std::size_t i = 0; i < items.size(); ++i)
        anyPut = board->putItemFlavor(i + 1, format.getHandle()->getType(), items[i]) || anyPut;
    // The board is kept if at least one item was written; otherwise the object stays empty.
    if (anyPut)
        m_pPasteboard = std::move(board);
}

ExchangeData::~ExchangeData() = default;

// Looks for a flavor that conforms to the handle's type and stops at the first match. An item
// whose flavors cannot be read ends the search with false, even if later items would match.
bool ExchangeData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    std::size_t count = 0;
    if (!m_pPasteboard || !m_pPasteboard->getItemCount(count) || count == 0)
        return false;
    for (std::size_t item = 1; item <= count; ++item)
    {
        std::vector<std::string> flavors;
        if (!m_pPasteboard->copyItemFlavors(item, flavors))
            return false;
        for (const std::string& flavor : flavors)
        {
            if (DETAIL::typeConformsTo(flavor, handle.getType()))
                return true;
        }
    }
    return false;
}

bool ExchangeData::getFormat(ClipBoardFormat& format) const
{
    const std::string& type = format.getHandle()->getType();
    std::size_t count = 0;
    if (!containsFormat(*format.getHandle()) || !m_pPasteboard->getItemCount(count))
        return false;
    // The format learns the number of items before it receives any data.
    format.notifyNumItems(count);
    if (count == 0)
        return false;
    bool result = false;
    for (std::size_t item = 1; item <= count; ++item)
    {
        std::vector<std::string> flavors;
        if (!m_pPasteboard->copyItemFlavors(item, flavors))
            return result;
        bool itemDone = false;
        // Text prefers the item's UTF-8 flavor.
        if (type == DETAIL::s_TypeUTF16PlainText)
        {
            for (const std::string& flavor : flavors)
            {
                if (DETAIL::typeConformsTo(flavor, DETAIL::s_TypeUTF8PlainText))
                {
                    itemDone = copyAndConvertData(format, item, flavor);
                    break;
                }
            }
        }
        // Reached for other types, and for text when there was no UTF-8 flavor or the format did
        // not take the converted data.
        if (!itemDone)
        {
            for (const std::string& flavor : flavors)
            {
                if (!DETAIL::typeConformsTo(flavor, type))
                    continue;
                std::vector<unsigned char> data;
                if (m_pPasteboard->copyItemFlavorData(item, flavor, data))
                    itemDone = format.addRawData(data.data(), static_cast<long>(data.size()));
                // Just the first conforming flavor is tried; if it cannot be read or is refused,
                // the item counts as not done.
                break;
            }
        }
        result = result || itemDone;
        if (item == count)
            return result;
        // A format for a single item stops at the first item it accepted, but goes on past items
        // it refused.
        if (!format.canHoldMultipleItems() && result)
            return true;
    }
    return result;
}

// Reads a UTF-8 flavor and hands it to the format as UTF-16 in the machine's byte order, without a
// terminator. The size is passed in bytes: the three UTF-8 bytes of the euro sign become one unit
// and so a size of 2.
bool ExchangeData::copyAndConvertData(ClipBoardFormat& format, std::size_t item,
                                      const std::string& flavor) const
{
    std::vector<unsigned char> data;
    if (!m_pPasteboard || !m_pPasteboard->copyItemFlavorData(item, flavor, data))
        return false;
    const char* text = reinterpret_cast<const char*>(data.data());
    const std::u16string units = GP::utf_to_utf<char16_t>(text, text + data.size());
    return format.addRawData(reinterpret_cast<const unsigned char*>(units.data()),
                             static_cast<long>(units.size() * sizeof(char16_t)));
}

void ClipBoard::setFormat(const ClipBoardFormat& format)
{
    // The constructor does the whole write, so the object can go at the end of the call.
    ExchangeData exchange(format, true);
}

bool ClipBoard::getFormat(ClipBoardFormat& format)
{
    std::shared_ptr<DETAIL::IPasteboard> board = openSystemClipboard();
    if (!board)
        return false;
    board->synchronize();
    return ExchangeData(std::move(board)).getFormat(format);
}

} // namespace VX::UIA

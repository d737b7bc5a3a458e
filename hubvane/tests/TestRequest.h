#pragma once

#include "vx/hwl2/Message.h"

#include <cstdint>
#include <initializer_list>

namespace HubvaneTest
{

/// A request record with room for every in-place reply; payload words from +16.
class Request : public VX::HWL2::SimpleMessage<2048>
{
public:
    Request(std::uint32_t code, std::initializer_list<std::uint32_t> words)
        : SimpleMessage<2048>(code, std::uint32_t(4 + 4 * words.size()))
    {
        std::size_t offset = 16;
        for (std::uint32_t word : words)
        {
            writeU32(offset, word);
            offset += 4;
        }
    }
};

} // namespace HubvaneTest

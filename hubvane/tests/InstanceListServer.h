#pragma once

// The service's side of an instance client's requests, answered from a table: the controller's clients
// by index and their names; the selections ('Vsu' '@Cln') it receives are recorded.
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MessageTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace HubvaneTest
{

class InstanceListServer
{
public:
    /// Answers the client's requests from now on.
    void serve(VX::HWL2::SERVER::InstanceModeClient& client)
    {
        client.setServerCallback([this](VX::HWL2::Message& request) { return answer(request); });
    }

    bool answer(VX::HWL2::Message& request)
    {
        using namespace VX::HWL2;
        switch (request.getCode())
        {
        case eMsgGetUIntProperty:
            request.writeU32(20, std::uint32_t(m_vecClients.size()));
            return request.readU32(16) == PropertyId::s_nClientCount;
        case eMsgGetClientIdAt:
        {
            const std::uint32_t index = request.readU32(16);
            request.writeU32(20, index < m_vecClients.size() ? m_vecClients[index].first : 0);
            return true;
        }
        case eMsgGetClientName:
        {
            std::u16string name;
            for (const auto& [id, text] : m_vecClients)
            {
                if (id == request.readU32(16))
                    name.assign(text.begin(), text.end());
            }
            StringField::writeUTF16(request, 24, name, StringField::s_nMaxUnits);
            return true;
        }
        case eMsgSetUIntProperty:
            m_vecSelections.push_back(request.readU32(20));
            return true;
        default:
            return false;
        }
    }

    /// (client id, name) in the controller's list order.
    std::vector<std::pair<std::uint32_t, std::string>> m_vecClients;
    /// The client id of every selection, in order.
    std::vector<std::uint32_t> m_vecSelections;
};

} // namespace HubvaneTest

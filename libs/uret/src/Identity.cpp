#include "Identity.h"

#include "Configuration.h"
#include "vx/gp/Hash.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/UUID.h"

namespace vx::uret::ident
{
namespace
{

/// Hashed before the identity so that the id cannot be looked up from a known account name alone.
constexpr const char* s_strSalt = "Vq2LmT8xRkd4Hs0PzWn6Gw==";

std::string randomUUIDText()
{
    VX::GP::UUID uuid;
    uuid.generateRandom();
    return uuid.toString();
}

} // namespace

std::string getKeyhallUserName()
{
    VX::GP::Registry2::tKey handle;
    if (!handle.open(cfg::getDomainName("Keyhall").c_str(),
                     VX::GP::Registry2::eOpenRead | VX::GP::Registry2::eOpenUserScope))
        return std::string();
    std::string name;
    handle.getValueString("Username", name);
    return name;
}

std::pair<std::string, std::string> generateTrackingUserId()
{
    std::string identity = getKeyhallUserName();
    std::string source = "user";
    if (identity.empty())
    {
        identity = cfg::acquireUUID(cfg::s_strDistinctIdKey);
        source = "machine";
    }
    if (identity.empty())
    {
        identity = randomUUIDText();
        source = "random";
    }
    // ASCII letters only: other bytes, UTF-8 sequences among them, are hashed unchanged.
    for (char& c : identity)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return {"UID" + VX::GP::HASH::getHash(s_strSalt + identity, VX::GP::HASH::eHashSHA256), source};
}

std::string generateUserIdAlias()
{
    return "ALIAS" + randomUUIDText();
}

} // namespace vx::uret::ident

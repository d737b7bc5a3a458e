#pragma once

#include <string>
#include <utility>

/// The anonymous tracking user id and the alias ids of the analytics service.
namespace vx::uret::ident
{

/// The account name that the maker's account tool stored ("Username" of its domain), or empty.
std::string getKeyhallUserName();
/// "UID" + SHA-256 of the salt and the lower-cased identity, and its source: "user" (the account name),
/// "machine" (the stored "uret-distinct-id") or "random" (a fresh UUID when nothing can be stored).
std::pair<std::string, std::string> generateTrackingUserId();
/// "ALIAS" + a fresh random UUID.
std::string generateUserIdAlias();

} // namespace vx::uret::ident

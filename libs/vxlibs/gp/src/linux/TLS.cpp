#include "vx/gp/TLS.h"

#include <pthread.h>

namespace VX::GP
{
namespace
{

pthread_key_t s_aThreadFlagKey{};
// Key 0 is a valid key on this system, so its presence is kept apart from its value.
bool s_bHasKey = false;
bool s_bTLSInitialized = false;

} // namespace

void TLS::init()
{
    if (s_bTLSInitialized)
        return;
    s_bHasKey = pthread_key_create(&s_aThreadFlagKey, nullptr) == 0;
    s_bTLSInitialized = true;
}

void TLS::deInit()
{
    if (s_bHasKey)
        pthread_key_delete(s_aThreadFlagKey);
    s_aThreadFlagKey = pthread_key_t{};
    s_bHasKey = false;
    s_bTLSInitialized = false;
}

bool TLS::isInitialized()
{
    return s_bTLSInitialized;
}

bool TLS::hasKey()
{
    return s_bHasKey;
}

} // namespace VX::GP

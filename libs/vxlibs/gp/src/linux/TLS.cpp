#include "vx/gp/TLS.h"

#include <pthread.h>

namespace VX::GP
{
namespace
{

pthread_key_t s_aThreadFlagKey{};
// Key 0 is a valid key on this system, so its presence is kept apart from its value.
bool s_bHasKey = false;
bool s_bInitialized = false;

} // namespace

void TLS::init()
{
    if (s_bInitialized)
        return;
    s_bHasKey = pthread_key_create(&s_aThreadFlagKey, nullptr) == 0;
    s_bInitialized = true;
}

void TLS::deInit()
{
    if (s_bHasKey)
        pthread_key_delete(s_aThreadFlagKey);
    s_aThreadFlagKey = pthread_key_t{};
    s_bHasKey = false;
    s_bInitialized = false;
}

bool TLS::isInitialized()
{
    return s_bInitialized;
}

bool TLS::hasKey()
{
    return s_bHasKey;
}

} // namespace VX::GP

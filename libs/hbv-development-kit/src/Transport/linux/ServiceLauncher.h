#pragma once

namespace VX::HWL2::DETAIL
{

/// Starts the service program: `VX_HUBVANE_PATH` when set, else the `hubvane` executable in the folder of
/// the running program. Spawned directly (no shell) in a session of its own, so it outlives the caller's
/// terminal; the caller does not wait for it. True when the program could be started.
bool launchService();

} // namespace VX::HWL2::DETAIL

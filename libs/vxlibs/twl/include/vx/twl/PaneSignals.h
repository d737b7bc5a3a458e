#pragma once

#include <boost/signals2/signal.hpp>

namespace VX::TWL::DETAIL
{

/// The pane's signals, apart so that only their users pay for the signal headers.
struct PaneSignals
{
    /// True when the first overlay widget is added, false when the last one is removed.
    boost::signals2::signal<void(bool)> m_sigOverlay;
};

} // namespace VX::TWL::DETAIL

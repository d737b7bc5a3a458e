#pragma once

#include <memory>

namespace VX::UIA::DETAIL
{
class IPasteboard;
}

namespace VX::UIA::GTK
{

/// The X11 clipboard (CLIPBOARD selection) through GtkClipboard: the system text type is offered as the
/// text targets and read as UTF-8, file URLs as text/uri-list (a line per item), any other type as a
/// target of that name.
std::shared_ptr<DETAIL::IPasteboard> openClipboardPasteboard();

} // namespace VX::UIA::GTK

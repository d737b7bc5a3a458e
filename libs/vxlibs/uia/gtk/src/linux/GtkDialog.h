#pragma once

#include <memory>

namespace VX::UIA
{
class Dialog;
class WindowBase;
namespace DETAIL
{
class WindowImpl;
struct tModalState;
} // namespace DETAIL
} // namespace VX::UIA

namespace VX::UIA::GTK
{

/// A modal GtkWindow over `parent` whose events may end the dialog's loop.
std::unique_ptr<DETAIL::WindowImpl>
createDialogImpl(Dialog& dialog, const std::shared_ptr<DETAIL::tModalState>& modal, WindowBase* parent);

} // namespace VX::UIA::GTK

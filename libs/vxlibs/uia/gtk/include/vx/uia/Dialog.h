#pragma once

#include "vx/uia/Window.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX::UIA
{

namespace DETAIL
{
struct tModalState;
}

/// A window that runs modally: `doDialog` shows it and returns when it ends.
class Dialog : public WindowBase
{
public:
    enum eClosePermission : std::uint32_t
    {
        eMayClose = 0x1, ///< a close request may close the dialog
        eMayCancel = 0x2 ///< Escape may cancel the dialog
    };

    struct CreateData : WindowBase::CreateData
    {
        std::uint64_t reserved = 0;
        WindowBase* parent = nullptr;
    };

    Dialog();
    ~Dialog() override;

    /// True when the dialog ended normally (`endDialog`, a close, Escape), false when it was aborted
    /// (`postEndDialog`) or could not be shown.
    bool doDialog(const CreateData& data);
    /// Ends the dialog from its own event handling.
    void endDialog();
    /// Ends the dialog from a timer or another thread (handed to the main loop); whether its loop ran.
    bool postEndDialog();

    bool onEvent(unsigned id, EventData* data) override;

    std::uint32_t getClosePermissions() const { return m_nClosePermissions; }
    void setClosePermissions(std::uint32_t permissions) { m_nClosePermissions = permissions; }

private:
    std::atomic<std::uint32_t> m_nClosePermissions{eMayClose | eMayCancel};
    std::shared_ptr<DETAIL::tModalState> m_pModal;
};

} // namespace VX::UIA

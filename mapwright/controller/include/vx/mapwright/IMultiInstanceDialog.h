#pragma once

#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Window.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace VX
{

class Model;

namespace TWL
{
class Bar;
class Label;
class MultilineLabel;
} // namespace TWL

/// The small modal dialog about device names (instance ids) of the units of a model. It waits until the
/// hardware is sorted out: in mode 0 (a unit's name was changed) until the unit of the old name is
/// unplugged, in mode 1 (units of a multi-unit model with the same name) until the model reports the
/// conflict resolved; mode 2 (several units of a single-unit model) until the user closes it. The user
/// can close it in every mode. Made on the caller's stack, run by `showDialog`.
class IMultiInstanceDialog : public TWL::Dialog, public IWidgetCreator
{
public:
    enum eMode : std::int32_t
    {
        eModeNameChanged = 0,
        eModeNameConflict = 1,
        eModeSingleUnitConflict = 2,
    };

    static constexpr int s_nWidth = 380;
    static constexpr int s_nHeightNameChanged = 130;
    static constexpr int s_nHeightConflict = 180;

    /// `model`: in mode 0 the master of the units, else the model that reported the conflict; its
    /// controller name is the title. `oldInstanceId`: in mode 0 the unit's name before the change.
    IMultiInstanceDialog(std::int32_t mode, Model* model, std::uint32_t oldInstanceId = 0);
    ~IMultiInstanceDialog() override;

    /// Mode 1 closes.
    virtual void onConflictResolved();
    /// The unit of `instanceId` went away: mode 0 closes when it is the old name.
    virtual void onDeviceDisconnect(unsigned int instanceId);
    /// Builds the dialog, installs the model's callback of the mode, runs the dialog modally and installs
    /// an empty callback again. True when the hardware change ended it, false when the user closed it.
    virtual bool showDialog();
    /// Whether the dialog's window exists.
    virtual bool isShowing() const;
    /// Builds the content of the dialog's pane.
    virtual void constructDialog();
    /// Ends the dialog asynchronously; safe from any thread (the device monitor's).
    virtual void closeDialog();

    bool onEvent(unsigned id, UIA::EventData* data) override;

    std::int32_t getMode() const { return m_nMode; }
    static const char* getTitleText(std::int32_t mode);
    static const char* getMessageText(std::int32_t mode);

private:
    void installCallback(bool install);

    const std::int32_t m_nMode;
    Model* const m_pModel;
    const std::uint32_t m_nOldInstanceId;
    std::shared_ptr<TWL::Bar> m_pRootBar;
    std::shared_ptr<TWL::Bar> m_pBodyBar;
    std::shared_ptr<TWL::Label> m_pTitleLabel;
    std::shared_ptr<TWL::MultilineLabel> m_pMessageLabel;

    /// Guards the two flags: an end asked for from another thread reaches the modal loop only once the
    /// loop exists, and is kept until then.
    std::mutex m_mtxEnd;
    bool m_bEndRequested = false;
    bool m_bLoopStarted = false;
};

} // namespace VX

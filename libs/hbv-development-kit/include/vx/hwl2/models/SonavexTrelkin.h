#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

/// The Sonavex Trelkin keyboards (L25, L49, L61, L88).
namespace VX::HWL2::SonavexTrelkin
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// With `second` only the switches of two-LED compounds answer, with their second LED.
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool second);

template <class T>
using InterfaceImpl = Interfaces::TableLEDsImpl<T, s_aLEDTable>;

/// Steps of a pedal calibration, in the order the editor goes through them.
enum ePedalCalibrationMode : std::uint32_t
{
    ePedalCalibrationStart = 0, ///< then the pedal is moved all the way down
    ePedalCalibrationLower = 1, ///< takes the lower end; then the pedal is moved all the way up
    ePedalCalibrationUpper = 2, ///< takes the upper end and finishes
    ePedalCalibrationCancel = 3,
};

class Controller
    : public Interfaces::DeviceIDClient<InterfaceImpl<
          Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 289>>>>
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 289>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1350;

    Controller();

    Display::eDataFormat getDisplayDataFormat() const override;
    /// The service draws this model's display itself: always false, nothing sent.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;
    bool getNumberOfKeys(std::uint32_t& keys) const;
    void calibratePedal(ePedalCalibrationMode mode, std::uint32_t pedal);

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::SonavexTrelkin

#pragma once

#include "vx/hubvane/BrannikController.h"
#include "vx/hubvane/SleepModeClient.h"

namespace VX::HWL2::SERVER::BRANNIK
{

/// The Brannik's sleep client: every LED dark but the backlight, dimmed to 2, and the model's logo on the
/// LCD. The stored backlight level stays: it returns with the next LED update.
class Controller::SleepModeClient : public SERVER::SleepModeClient
{
public:
    explicit SleepModeClient(Controller* controller);

    /// The 64 rows of 128 characters of each model's sleep picture ("B" black, anything else white).
    static const char* const* getSleepImage(bool isBrannik1);

protected:
    void enterSleepMode() override;

private:
    Controller* const m_pBrannik;
};

} // namespace VX::HWL2::SERVER::BRANNIK

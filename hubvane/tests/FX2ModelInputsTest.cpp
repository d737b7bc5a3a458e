// What each legacy bulk-driver model tells the driver of its device's inputs at init: the counts decide which
// streams are subscribed and decoded, the threshold how far an analog input moves before it reports.
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hubvane/FX2Controller.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/FX2Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace FX2ModelInputsTests
{

using VX::HWL2::FX2DeviceFeatures;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::FX2Controller;

struct tInputsCase
{
    // Used twice: the name makeModelController() looks the model up by, and the label PrintTo()
    // gives the case.
    const char* szClass;
    unsigned nERPs;
    unsigned nDigital;
    unsigned nAnalog;
    unsigned nAnalogThreshold;
    unsigned nPads;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tInputsCase; otherwise a failure prints the raw bytes of the struct.
void PrintTo(const tInputsCase& c, std::ostream* out)
{
    *out << c.szClass;
}

class FX2ModelInputsTest : public VX::GP::Testing::PreferencesFixture,
                           public testing::WithParamInterface<tInputsCase>
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // A failed assertion here is fatal, and gtest then skips the test body, so no model is
        // built without its settings.
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }
};

TEST_P(FX2ModelInputsTest, TellsTheDriverItsInputsAndBothMidiPorts)
{
    const tInputsCase& c = GetParam();
    std::shared_ptr<ControllerBase> controller = VX::HBV1::makeModelController(c.szClass);
    // The cast gives null for a null controller as well as for one of another class, so the
    // assertion below covers both before the pointer is used.
    auto* fx2 = dynamic_cast<FX2Controller*>(controller.get());
    ASSERT_NE(fx2, nullptr);
    // Starts from the defaults, so a field the model leaves alone keeps its default; the ERP
    // threshold check relies on this.
    FX2DeviceFeatures features;
    fx2->initDeviceFeatures(features);
    EXPECT_EQ(features.nERPCount, c.nERPs);
    EXPECT_EQ(features.nDigitalInputCount, c.nDigital);
    EXPECT_EQ(features.nAnalogInputCount, c.nAnalog);
    EXPECT_EQ(features.nAnalogThreshold, c.nAnalogThreshold);
    EXPECT_EQ(features.nPadCount, c.nPads);
    EXPECT_EQ(features.nERPThreshold, FX2DeviceFeatures().nERPThreshold) << "no model changes it";
    EXPECT_EQ(features.nMidiPort1, 1u);
    EXPECT_EQ(features.nMidiPort2, 1u);
}

// The columns follow tInputsCase: "Grovelle Controller" has 11 ERPs, 42 digital inputs, no analog
// ones, threshold 2 and 16 pads. A threshold is expected even where the analog count is 0.
INSTANTIATE_TEST_SUITE_P(Models, FX2ModelInputsTest,
                         testing::Values(tInputsCase{"Audio Trelkin 1", 1, 4, 0, 2, 0},
                                         tInputsCase{"Deckora Trelkin K2", 0, 40, 8, 3, 0},
                                         tInputsCase{"Deckora Trelkin R5", 0, 96, 40, 4, 0},
                                         tInputsCase{"Grovelle Controller", 11, 42, 0, 2, 16},
                                         tInputsCase{"Pedalwyn 2", 0, 9, 3, 2, 0},
                                         tInputsCase{"Pedalwyn 3", 0, 9, 3, 2, 0}));

} // namespace FX2ModelInputsTests

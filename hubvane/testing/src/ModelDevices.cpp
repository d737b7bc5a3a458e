/*
 * Lists the device models that tests can run through and builds a ready rig for any one of them.
 * bFX2 in a table row decides whether the model lives on the simulated driver or on the virtual
 * HID bus. For some HID products, plugModelDevice() also prepares the reports and the display
 * recorder they need, so the caller still has to attach a controller and connect.
 */
#include "vx/hbv1/testing/ModelDevices.h"

namespace VX::HBV1::TESTING
{

namespace
{

constexpr std::array<std::uint8_t, 8> s_aNone = {};

} // namespace

const std::vector<tModelDevice>& getModelDevices()
{
    // Rows with false leave the capabilities and the two numbers at zero, because the HID branch
    // passes on just the product id and serial. The list is built on first use, and the returned
    // reference stays valid until program exit.
    static const std::vector<tModelDevice> s_collModels = {
        {"Deckora Trelkin M3", 0x1210, false, s_aNone, 0, 0},
        {"Deckora Trelkin P4", 0x1120, false, s_aNone, 0, 0},
        {"Deckora Trelkin M4", 0x1130, false, s_aNone, 0, 0},
        {"Deckora Trelkin K2 MK2", 0x1220, false, s_aNone, 0, 0},
        {"Deckora Trelkin R3", 0x1101, false, s_aNone, 0, 0},
        {"Deckora Trelkin R3 MK2", 0x1320, false, s_aNone, 0, 0},
        {"Deckora Trelkin R5 MK2", 0x1310, false, s_aNone, 0, 0},
        {"Deckora Trelkin V3", 0x1400, false, s_aNone, 0, 0},
        {"Deckora Trelkin R6", 0x1420, false, s_aNone, 0, 0},
        {"Deckora Trelkin R9", 0x1370, false, s_aNone, 0, 0},
        {"Grovelle Zentro", 0x1500, false, s_aNone, 0, 0},
        {"Grovelle Controller MK2", 0x1140, false, s_aNone, 0, 0},
        {"Grovelle Pipsa", 0x1110, false, s_aNone, 0, 0},
        {"Grovelle Pipsa MK2", 0x1200, false, s_aNone, 0, 0},
        {"Grovelle Halvar", 0x1300, false, s_aNone, 0, 0},
        {"Sonavex Trelkin", 0x1350, false, s_aNone, 0, 0},
        {"Display Eval Board", 0xBABE, false, s_aNone, 0, 0},
        {"Deckora Trelkin K2", 0x2305, true, {0, 8, 40, 32, 0, 0, 0, 0}, 0x0101, 0},
        {"Deckora Trelkin R5", 0xBAFF, true, {0, 40, 96, 192, 0, 0, 0, 0}, 0x0101, 9},
        {"Grovelle Controller", 0x0808, true, {11, 0, 42, 58, 0, 0, 0, 0}, 0, 0},
        {"Pedalwyn 2", 0x1969, true, {0, 3, 8, 8, 0, 0, 0, 0}, 0x0101, 0},
        {"Pedalwyn 3", 0x1940, true, {0, 3, 16, 48, 0, 0, 0, 0}, 0x0101, 0},
        {"Audio Trelkin 1", 0x0815, true, {1, 0, 4, 4, 0, 0, 0, 0}, 0x0101, 0},
        {"Brannik Controller 1", 0x4711, true, {8, 3, 32, 32, 0, 0, 0, 0}, 0x0101, 0},
        {"Brannik Controller 2", 0x4712, true, {8, 4, 32, 32, 0, 0, 0, 0}, 0x0101, 0},
    };
    return s_collModels;
}

tPluggedModel plugModelDevice(const tModelDevice& model, const std::string& serial)
{
    tPluggedModel plugged;
    if (model.bFX2)
    {
        auto rig = std::make_unique<FX2ModelRig>();
        rig->plug(model.nProductId, serial, model.aCapabilities, model.nMidiPorts, model.nRevision);
        // The plain pointer is taken before the unique_ptr moves into pRig. Moving does not
        // relocate the rig, so it stays valid for as long as pRig owns the object.
        plugged.pFX2Rig = rig.get();
        plugged.pRig = std::move(rig);
        return plugged;
    }
    auto rig = std::make_unique<HIDModelRig>();
    rig->plug(model.nProductId, serial);
    if (model.nProductId == 0x1400 || model.nProductId == 0x1420 || model.nProductId == 0x1370)
    {
        // Each display's settings report: 480 x 272, format 96.
        const unsigned displays = model.nProductId == 0x1400 ? 1u : 2u;
        // Sizes are stored low byte first: 0xE0, 0x01 is 0x01E0, or 480. The first display uses
        // report 0xF8 and a second one 0xF9.
        for (unsigned display = 0; display < displays; ++display)
            rig->setFeatureReport(std::uint8_t(0xF8 + display),
                                  {0xE0, 0x01, 0x10, 0x01, 0, 96, 0, 80, 60, 0});
        // The recorder keeps the rig's address, which survives the move into pRig below. It must
        // not be updated once that rig is destroyed.
        plugged.pLCD = std::make_unique<LCDRecorder>(
            *rig, 480, 272, VX::HWL2::Display::eDataFormatCompressedRGB565, displays);
        // The bulk half carries the same product id and serial as the HID half, so both present
        // themselves as one unit.
        plugged.pLCD->plugBulkInterface(model.nProductId, serial);
    }
    if (model.nProductId == 0x1350)
    {
        // The keyboard's factory data names its size and revision; its state report a root key.
        std::vector<std::uint8_t> factory(32, 0);
        // The product id is stored low byte first, here 0x50 and then 0x13.
        factory[2] = std::uint8_t(model.nProductId);
        factory[3] = std::uint8_t(model.nProductId >> 8);
        factory[16] = 3;
        rig->setFeatureReport(0xD8, factory);
        std::vector<std::uint8_t> state(37, 0);
        state[36] = 48;
        rig->setInputReport(1, state);
    }
    plugged.pHIDRig = rig.get();
    plugged.pRig = std::move(rig);
    return plugged;
}

} // namespace VX::HBV1::TESTING

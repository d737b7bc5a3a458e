// The Grovelle controller MK1 and MK2 editors' unit on a fake service, shared by their model tests.
#pragma once

#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"

#include <gtest/gtest.h>

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/twl/Slider.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GrovelleDeviceRigSupport
{

using Names = std::vector<std::string>;

constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kDisC = 0x44697343;
constexpr std::uint32_t kDisD = 0x44697344;
constexpr std::uint32_t kPadS = 0x50616453;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kETSn = 0x4554536E;

using PictureTree::selectedIn;

inline std::uint32_t floatBits(float value)
{
    return VX::HWL2::MapProperty::makeFloat(0, value, 0).m_nValue;
}

/// The model set up as the controller manager sets it up: its registrations, the factory template and
/// the default selection.
template <class InstanceModel>
void setUpModel(InstanceModel& model)
{
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

/// The model's unit on a fake service that records every request and answers the device reads from
/// `m_aDevice`; the model's map handler holds the controller and the device, and the model's events go to
/// a recording listener.
template <class InstanceModel>
class GrovelleDeviceRig : public UnitRig::RecordingServiceRig
{
protected:
    struct tDevice
    {
        std::atomic<std::uint32_t> backlight{0};
        std::atomic<float> contrast[2] = {0.5f, 0.5f};
        std::atomic<float> padSensitivity{0.0f};
        /// The touch sensitivity and the firmware version, read only from units that have them.
        std::atomic<std::uint32_t> touch{0};
        std::atomic<bool> touchAnswers{false};
        std::atomic<std::uint32_t> firmware{0};
        std::atomic<bool> firmwareAnswers{false};
    };

    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            record(message);
            return answer(message);
        };
        m_pModel = VX::makeModel<InstanceModel>(0);
        setUpModel(*m_pModel);
        m_pModel->attachAsynchronousEventListener(&m_aListener);
        // The map handler knows its controller before the connection's thread can call it.
        auto controller = VX::HWL2::Controller::make<typename InstanceModel::tController>();
        m_pModel->getMapHandler().setController(controller.get());
        ASSERT_TRUE(
            controller->connect("UNIT", VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi, nullptr));
        m_pModel->setController(std::move(controller));
        m_pModel->getMapHandler().onDeviceEvent(true);
        m_aListener.take();
    }

    void TearDown() override
    {
        m_pModel.reset();
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    bool answer(VX::HWL2::Message& message)
    {
        switch (message.getCode())
        {
        case VX::HWL2::eMsgGetDisplayBacklight:
            message.writeU32(20, m_aDevice.backlight.load());
            break;
        case VX::HWL2::eMsgGetDisplayContrast:
            message.writeU32(20, floatBits(m_aDevice.contrast[message.readU32(16) == 0 ? 0 : 1].load()));
            break;
        case VX::HWL2::eMsgGetFloatProperty:
            if (message.readU32(16) != kPadS)
                return false;
            message.writeU32(20, floatBits(m_aDevice.padSensitivity.load()));
            break;
        case VX::HWL2::eMsgGetFirmwareVersion:
            if (!m_aDevice.firmwareAnswers.load())
                return false;
            message.writeU32(16, m_aDevice.firmware.load());
            message.setReply(16, 4);
            return true;
        case VX::HWL2::eMsgGetUIntProperty:
            if (message.readU32(16) != kETSn || !m_aDevice.touchAnswers.load())
                return false;
            message.writeU32(20, m_aDevice.touch.load());
            break;
        default:
            return false;
        }
        message.setReply(20, 4);
        return true;
    }

    /// The property reports posted since the last call: code and value word.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reports()
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const auto& event : m_aListener.take())
            if (const auto* property = dynamic_cast<const VX::AsyncModelPropertyEvent*>(event.get()))
                found.emplace_back(property->m_aProperty.m_nId, property->m_aProperty.m_nValue);
        return found;
    }

    /// The device available and the focus held: a panel made now is live.
    void makeLive()
    {
        m_pModel->setDeviceAvailable(true);
        giveFocus(*m_pModel, true);
    }

    /// The panel's slider of a property code.
    static VX::TWL::BrightSlider& sliderOf(VX::PreferencePanel& panel, std::uint32_t code)
    {
        return dynamic_cast<VX::TWL::BrightSlider&>(*panel.propertyWidgets().at(code).lock());
    }

    /// The settings written to the device so far.
    std::size_t writes()
    {
        return countOf(VX::HWL2::eMsgSetDisplayBacklight) + countOf(VX::HWL2::eMsgSetDisplayContrast) +
               countOf(VX::HWL2::eMsgSetFloatProperty);
    }

    tDevice m_aDevice;
    VX::TESTING::RecordingEventListener m_aListener;
    VX::tModelHandle<InstanceModel> m_pModel;
};

} // namespace GrovelleDeviceRigSupport

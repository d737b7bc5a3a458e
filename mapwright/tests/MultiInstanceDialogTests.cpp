/*
 * Tests a modal dialog about device names and conflicts on a window backend without a screen.
 * CallbackModel takes the callbacks the dialog installs and runs them on another thread, as
 * hardware changes would. Because showDialog blocks, what happens while the window is open is done
 * in a modal hook that runs inside that call. The call returns true when the hardware change of
 * the dialog's mode ended it and false when the user closed it.
 */
#include "vx/mapwright/IMultiInstanceDialog.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MultiInstanceDialogTests
{
namespace
{

using VX::IMultiInstanceDialog;
using VX::UIA::Testing::HeadlessWindowImpl;

/// A model that keeps the dialog callbacks installed on it and calls them as the master does, from
/// another thread; it can call one at once when it is installed.
class CallbackModel : public VX::TESTING::TestModel
{
public:
    CallbackModel() : TestModel("Test Device") {}

    void setConflictResolvedCallback(std::function<void()> callback) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_fnResolved = std::move(callback);
        // Runs the callback before the setter returns, so the dialog is told of the resolution
        // while it is still installing its callbacks.
        if (m_fnResolved && m_bResolveAtOnce)
            std::thread(m_fnResolved).join();
    }
    void setDeviceDisconnectCallback(std::function<void(unsigned)> callback) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_fnDisconnect = std::move(callback);
    }
    // The join makes the callback finish before this returns, so a test sees its effect at once.
    // The lock is held meanwhile, so a callback that called back into this model's callback
    // methods would deadlock.
    void resolveConflict()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (m_fnResolved)
            std::thread(m_fnResolved).join();
    }
    void disconnect(unsigned id)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The check matters: a thread started on an empty function would throw there and end the
        // program.
        if (m_fnDisconnect)
            std::thread(m_fnDisconnect, id).join();
    }
    // False means that both callbacks are gone, not just one.
    bool hasCallbacks()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_fnResolved || m_fnDisconnect;
    }
    void setResolveAtOnce(bool on) { m_bResolveAtOnce = on; }

private:
    std::mutex m_mtx;
    std::function<void()> m_fnResolved;
    std::function<void(unsigned)> m_fnDisconnect;
    // Looked at only while a resolved callback is being installed, so it has to be set before
    // that.
    bool m_bResolveAtOnce = false;
};

// Goes one level deep and keeps the child order, so a test can compare both names and order.
std::vector<std::string> childNames(const VX::TWL::Widget& widget)
{
    std::vector<std::string> names;
    for (const auto& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

/// Dialogs over the headless backend.
class MultiInstanceDialogTest : public ::testing::Test
{
protected:
    // The hooks capture locals of the test by reference and must not stay installed after it.
    void TearDown() override { m_aBackend->setModalHook(nullptr); }

    // Declared first, so it is destroyed last and outlives the model.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::tModelHandle<CallbackModel> m_pOwnedModel = VX::makeModel<CallbackModel>();
    CallbackModel& m_aModel = *m_pOwnedModel;
};

} // namespace

TEST_F(MultiInstanceDialogTest, EachModeShowsItsTextsInAClosableWindowOfItsSize)
{
    struct tCase
    {
        std::int32_t nMode;
        int nHeight;
        const char* szTitle;
        const char* szMessage;
    };
    const tCase cases[] = {
        {0, 130, "Device Name Changed",
         "The device name has been changed. Please unplug and reconnect the device."},
        {1, 180, "Device Conflict",
         "Warning: Two or more devices with the same name are currently connected.\n\nTo proceed, please "
         "disconnect the additional device(s), open File > Preferences... (Ctrl+,) and assign a unique "
         "device name to the conflicting device(s)."},
        {2, 180, "Device Conflict",
         "Warning: Two or more devices of the same type\nare currently connected.\n\nTo proceed, please "
         "disconnect all the devices you do not want to use and reconnect the one to be used."},
    };
    for (const tCase& c : cases)
    {
        IMultiInstanceDialog dialog(c.nMode, &m_aModel, 1);
        std::string windowTitle, title, message, rootName;
        std::vector<std::string> rootChildren, header, body;
        VX::GP::Rect rect;
        std::uint32_t style = 0;
        bool callbacks = false;
        // The window and its widgets are read here, while the dialog is open, and most values are
        // compared after showDialog returns.
        m_aBackend->setModalHook(
            [&](HeadlessWindowImpl& impl)
            {
                windowTitle = impl.getTitle();
                style = impl.getCreateStyle();
                impl.getRect(rect, true);
                // The header is child 0 of the root and the body child 1; the texts are the first
                // child of each.
                const auto& root = *dialog.getRoot();
                rootName = root.getId().str();
                rootChildren = childNames(root);
                header = childNames(*root.getChildren().at(0));
                body = childNames(*root.getChildren().at(1));
                // The casts are unchecked: they rely on the title being a Label and the message a
                // MultilineLabel, so a change of widget type has to be followed here.
                title = static_cast<const VX::TWL::Label&>(*root.getChildren().at(0)->getChildren().at(0))
                            .getText();
                message = static_cast<const VX::TWL::MultilineLabel&>(
                              *root.getChildren().at(1)->getChildren().at(0))
                              .getText();
                callbacks = m_aModel.hasCallbacks();
                EXPECT_TRUE(dialog.isShowing());
                EXPECT_TRUE(impl.userClose()) << "every mode can be closed";
            });
        EXPECT_FALSE(dialog.showDialog()) << "closed by the user";
        EXPECT_FALSE(dialog.isShowing());
        EXPECT_EQ(windowTitle, "Test Device");
        EXPECT_EQ(rect.getWidth(), 380);
        EXPECT_EQ(rect.getHeight(), c.nHeight);
        EXPECT_EQ(style & 0x30u, 0x10u) << "a close button";
        EXPECT_EQ(rootName, "MultiInstanceRoot");
        EXPECT_EQ(rootChildren, (std::vector<std::string>{"Header", "Body"}));
        EXPECT_EQ(header, std::vector<std::string>{"Title"});
        EXPECT_EQ(body, std::vector<std::string>{"Message2"});
        EXPECT_EQ(title, c.szTitle);
        EXPECT_EQ(message, c.szMessage);
        // Mode 2 installs no callbacks, since no hardware change ends it.
        EXPECT_EQ(callbacks, c.nMode != 2) << c.nMode;
        EXPECT_FALSE(m_aModel.hasCallbacks()) << "none left after the dialog";
    }
}

TEST_F(MultiInstanceDialogTest, OnlyTheHardwareChangeOfItsModeEndsTheDialog)
{
    struct tCase
    {
        std::int32_t nMode;
        // Changes that must leave the dialog open.
        std::function<void(CallbackModel&)> fnIgnored;
        std::function<void(CallbackModel&)> fnEnding; // null: the user closes it
    };
    const tCase cases[] = {
        {0,
         [](CallbackModel& m)
         {
             // The dialog is opened for id 1, so the loss of id 2 is not the change it waits for.
             m.disconnect(2);
             m.resolveConflict();
         },
         [](CallbackModel& m) { m.disconnect(1); }},
        {1, [](CallbackModel& m) { m.disconnect(1); }, [](CallbackModel& m) { m.resolveConflict(); }},
        {2,
         [](CallbackModel& m)
         {
             m.disconnect(1);
             m.resolveConflict();
         },
         nullptr},
    };
    for (const tCase& c : cases)
    {
        // The first pass sends only the ignored changes and lets the user close the dialog; had
        // one of them ended it, showDialog would return true. The second pass adds the change that
        // must end it.
        for (bool ending : {false, true})
        {
            // Mode 2 has no ending change, so it gets the first pass only.
            if (ending && !c.fnEnding)
                continue;
            IMultiInstanceDialog dialog(c.nMode, &m_aModel, 1);
            m_aBackend->setModalHook(
                [&](HeadlessWindowImpl& impl)
                {
                    c.fnIgnored(m_aModel);
                    if (ending)
                        c.fnEnding(m_aModel); // the loop ends by itself
                    else
                        impl.userClose();
                });
            EXPECT_EQ(dialog.showDialog(), ending) << "mode " << c.nMode;
            EXPECT_FALSE(m_aModel.hasCallbacks());
        }
    }
}

TEST_F(MultiInstanceDialogTest, AResolutionBeforeTheWindowExistsStillEndsIt)
{
    // The conflict is resolved as soon as the callback is installed, before there is a window to
    // close.
    m_aModel.setResolveAtOnce(true);
    IMultiInstanceDialog dialog(1, &m_aModel);
    int hooks = 0;
    m_aBackend->setModalHook([&](HeadlessWindowImpl&) { ++hooks; });
    // The hook closes nothing, so only the early resolution can end the dialog. It has to be
    // remembered until the window is there.
    EXPECT_TRUE(dialog.showDialog());
    EXPECT_FALSE(dialog.isShowing());
}

} // namespace MultiInstanceDialogTests

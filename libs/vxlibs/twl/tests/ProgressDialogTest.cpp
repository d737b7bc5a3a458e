/*
 * Builds progress dialogs over a headless backend and checks their widget tree, their setters, the
 * modal run and how they end. The flags given to the constructor decide which parts the tree has,
 * and the tests look these up by name from the root downwards. Nothing pumps events here: a modal
 * hook runs in place of the modal loop, and it either finishes the dialog itself or hands out the
 * timer ticks that drive a job to its end. The last test covers ownership, where a dialog marked
 * for it deletes itself when finished.
 */
#include "vx/twl/ProgressDialog.h"
#include "StyledPaneSupport.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/ProgressBar.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/TimerJob.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ProgressDialogTests
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::HeadlessWindowImpl;
using tNames = std::vector<std::string>;

namespace
{

/// Progress dialogs over the headless backend, with a timer manager whose ticks the test gives.
class ProgressDialogTest : public StyleTestSupport::StyledPane
{
protected:
    // The hooks capture locals of the test body by reference, so the backend must drop them once
    // that body has returned.
    void TearDown() override
    {
        m_aBackend->setModalHook(nullptr);
        StyledPane::TearDown();
    }

    // Keeps the order of the children, so comparing with a list checks the layout order as well as
    // the presence of the parts.
    static tNames namesOf(const Widget& parent)
    {
        tNames names;
        for (const std::shared_ptr<Widget>& child : parent.getChildren())
            names.push_back(child->getId().str());
        return names;
    }
    // A missing name records a failure and still yields a reference, the first child or the parent
    // itself if it has none, so callers need no null check.
    static Widget& child(const Widget& parent, const std::string& name)
    {
        for (const std::shared_ptr<Widget>& c : parent.getChildren())
            if (c->getId().str() == name)
                return *c;
        ADD_FAILURE() << "no child " << name;
        return parent.getChildren().empty() ? const_cast<Widget&>(parent) : *parent.getChildren().front();
    }
    // Joins the four attributes into one string for a single comparison. An absent attribute shows
    // as `-`, which keeps it apart from one set to `false`, and each entry ends with a blank, the
    // last one too.
    static std::string attributes(const Widget& widget)
    {
        std::string out;
        for (const char* key : {"has_title", "has_text", "has_value", "cancelable"})
        {
            const std::string* value = widget.getAttribute(key);
            out += std::string(key) + "=" + (value ? *value : "-") + " ";
        }
        return out;
    }
    /// A click of the left button at the centre of a widget of the dialog's laid-out tree.
    static void clickOn(ProgressDialog& dialog, const Widget& widget)
    {
        // The pane rectangle is known only after a layout, so `layOut` has to run before a click
        // can hit anything.
        const Rect rect = widget.getPaneRect();
        VX::UIA::MouseButtonEventData data;
        data.position = Point{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
        data.button = 1;
        data.state = 1;
        // The qualified call runs the pane's own handler without virtual dispatch. One data object
        // serves for the press and the release, with only the state changed between them.
        dialog.Pane::onEvent(VX::UIA::eEventMouseButton, &data);
        data.state = 2;
        dialog.Pane::onEvent(VX::UIA::eEventMouseButton, &data);
    }
    static void layOut(ProgressDialog& dialog)
    {
        // The pane gets its size first and the update then lays the tree out; that gives the
        // cancel button the extent which `clickOn` aims at.
        dialog.Pane::setSize(Point{300, 120});
        VX::GP::Region dirty;
        dialog.update(dirty);
    }

    // Declared ahead of the timer manager, so it is constructed before it and destroyed after it.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::UIA::EventTimerManager m_aTimers;
};

/// Three parts of work, each shown as a value of 250 more.
class CountingJob : public VX::UIA::TimerJob
{
public:
    using TimerJob::TimerJob;

    void updateProgress() override
    {
        // The job forgets its indicator when it ends, so the pointer may be null.
        if (VX::UIA::ProgressIndicator* indicator = getProgressIndicator())
            indicator->setValue(static_cast<unsigned>(m_nParts * 250));
    }
    // True asks for another tick. The calls leave 1, 2 and 3 parts with more to do, and the fourth
    // returns false and ends the job.
    bool doPartOfJob() override { return ++m_nParts < 4; }
    void endOfJob() override
    {
        // Counts the end and then lets the base class do its own work, which finishes the dialog;
        // without that call the dialog would stay up.
        ++m_nEnds;
        TimerJob::endOfJob();
    }

    int m_nParts = 0;
    int m_nEnds = 0;
};

} // namespace

TEST_F(ProgressDialogTest, WithoutFlagsOnlyRootAndBodyAreBuilt)
{
    ProgressDialog dialog(nullptr, 0);
    const Widget& widget = *dialog.getRoot();
    EXPECT_EQ(widget.getId().str(), "Progress");
    EXPECT_EQ(namesOf(widget), (tNames{"Root"}));
    const Widget& root = child(widget, "Root");
    EXPECT_EQ(root.getStyle().str(), "Group");
    EXPECT_EQ(namesOf(root), (tNames{"Body"}));
    EXPECT_TRUE(namesOf(child(root, "Body")).empty());
    const std::string none = "has_title=false has_text=false has_value=false cancelable=false ";
    EXPECT_EQ(attributes(widget), none);
    EXPECT_EQ(attributes(root), none);

    // The setters find nothing to set, and the cancel function has no button to come from.
    int cancels = 0;
    dialog.setCancelFunction([&cancels] { ++cancels; });
    dialog.setTitle("t");
    dialog.setText("x");
    dialog.setValue(5);
    dialog.setCancelName("Stop");
    // A setter must not create the part it is meant for: the body is still empty after all the
    // calls.
    EXPECT_EQ(namesOf(child(root, "Body")), tNames{});
    EXPECT_EQ(cancels, 0);
}

TEST_F(ProgressDialogTest, EveryFlagAddsItsPartAndItsSetter)
{
    // 0x1F sets the five lowest bits, so the title, text, bar and cancel button are all present,
    // along with the footer that holds the button.
    ProgressDialog dialog(nullptr, 0x1F);
    const Widget& widget = *dialog.getRoot();
    const Widget& root = child(widget, "Root");
    EXPECT_EQ(namesOf(root), (tNames{"title", "Body", "Footer"}));
    const Widget& body = child(root, "Body");
    EXPECT_EQ(namesOf(body), (tNames{"text", "progress"}));
    const Widget& footer = child(root, "Footer");
    EXPECT_EQ(namesOf(footer), (tNames{"space", "cancel"}));
    const std::string all = "has_title=true has_text=true has_value=true cancelable=true ";
    EXPECT_EQ(attributes(widget), all);
    EXPECT_EQ(attributes(root), all);
    EXPECT_EQ(child(root, "title").getParent().get(), &root);
    EXPECT_EQ(root.getParent().get(), &widget) << "parents are known once the dialog holds the tree";

    // `child` returns plain widgets, so the casts rely on the names checked above standing for
    // these types.
    auto& title = static_cast<Label&>(child(root, "title"));
    auto& text = static_cast<Label&>(child(body, "text"));
    auto& bar = static_cast<ProgressBar&>(child(body, "progress"));
    auto& cancel = static_cast<Button&>(child(footer, "cancel"));
    EXPECT_EQ(title.getText(), "Progress");
    EXPECT_EQ(cancel.getText(), "CANCEL");
    EXPECT_EQ(bar.getProgressType(), ProgressBar::eProgressBusy) << "flag 0x8";
    EXPECT_EQ(bar.getRange(), 1000);
    dialog.setTitle("Loading");
    dialog.setText("file 1 of 3");
    dialog.setCancelName("Stop");
    EXPECT_EQ(title.getText(), "Loading");
    EXPECT_EQ(text.getText(), "file 1 of 3");
    EXPECT_EQ(cancel.getText(), "Stop");

    // 0x2 alone gives a bar too, but a proportional one; the busy type above came with the
    // additional bit 0x8.
    ProgressDialog proportional(nullptr, 0x2);
    auto& value =
        static_cast<ProgressBar&>(child(child(child(*proportional.getRoot(), "Root"), "Body"), "progress"));
    EXPECT_EQ(value.getProgressType(), ProgressBar::eProgressProportional);
    proportional.setValue(400);
    EXPECT_EQ(value.getValue(), 400);
    // The value does not fit into a signed 32-bit int and would turn negative if merely converted.
    // It has to be limited to the range of 1000 instead.
    proportional.setValue(4000000000u);
    EXPECT_EQ(value.getValue(), 1000);
}

TEST_F(ProgressDialogTest, TheCancelButtonCallsTheCancelFunctionOnce)
{
    ProgressDialog dialog(nullptr, 0x10);
    layOut(dialog);
    const Widget& cancel = child(child(child(*dialog.getRoot(), "Root"), "Footer"), "cancel");
    ASSERT_GT(cancel.getSize().x, 0);
    clickOn(dialog, cancel); // without a cancel function nothing happens
    int cancels = 0;
    // Set after a first click that had no function to call. A count of 1 after the second click
    // shows that the earlier one was not kept for later.
    dialog.setCancelFunction([&cancels] { ++cancels; });
    clickOn(dialog, cancel);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ProgressDialogTest, ShowRunsTheDialogModallyAsTheOwnersChild)
{
    VX::UIA::StandaloneWindow owner;
    VX::UIA::Window::CreateData ownerData;
    ownerData.flags = VX::UIA::WindowBase::eFlagSize | VX::UIA::WindowBase::eFlagPosition;
    ownerData.rect = Rect{100, 100, 700, 500};
    owner.create(ownerData);

    // Runs once with an owner and once without. The casts give both entries the same pointer type,
    // which the braced list needs to deduce its element type.
    for (VX::UIA::WindowBase* parent :
         {static_cast<VX::UIA::WindowBase*>(&owner), static_cast<VX::UIA::WindowBase*>(nullptr)})
    {
        ProgressDialog dialog(parent, 0x7);
        std::uint32_t style = 0;
        std::uint32_t flags = 0;
        bool visible = false;
        int hooks = 0;
        // Style, flags and visibility are copied out while the dialog runs, because its window no
        // longer exists after `show` returns.
        m_aBackend->setModalHook(
            [&](HeadlessWindowImpl& impl)
            {
                ++hooks;
                style = impl.getCreateStyle();
                flags = impl.getCreateFlags();
                visible = dialog.isVisible();
                dialog.show(); // shown already: nothing
                dialog.finished();
            });
        dialog.show();
        // A single call shows that the nested `show` inside the hook did not start a second modal
        // run.
        EXPECT_EQ(hooks, 1);
        EXPECT_EQ(style, 0x28u);
        // Bit 0x40 of the create flags is set just for the dialog that has a parent.
        EXPECT_EQ(flags & 0x40u, parent ? 0x40u : 0u);
        EXPECT_EQ(m_aBackend->getLastDialogParent(), parent);
        EXPECT_TRUE(visible);
        EXPECT_FALSE(dialog.hasImpl()) << "finished ended it";
        EXPECT_FALSE(dialog.isVisible());
    }
    // Comes after the loop, when the dialogs that used the window as their parent are already
    // destroyed.
    owner.destroy();
}

TEST_F(ProgressDialogTest, ATimerJobWorksOnTheTicksInsideTheModalLoop)
{
    ProgressDialog dialog(nullptr, 0x3);
    auto& bar = static_cast<ProgressBar&>(child(child(child(*dialog.getRoot(), "Root"), "Body"), "progress"));
    CountingJob job(&dialog);
    std::vector<int> values;
    m_aBackend->setModalHook(
        [&](HeadlessWindowImpl&)
        {
            // The ticks come while the dialog runs; the job's end finishes the dialog.
            for (int tick = 0; tick < 20 && job.m_nEnds == 0; ++tick)
            {
                // One tick does one part of the job. The limit of 20 ticks keeps a job that does
                // not end from hanging the test; it would fail on the counts instead.
                m_aTimers.notifySubscribers();
                values.push_back(bar.getValue());
            }
        });
    // `run` brings up the dialog and returns after the modal loop, so the hook above has finished
    // by the time the expectations are checked.
    EXPECT_TRUE(job.run());
    EXPECT_EQ(job.m_nParts, 4);
    EXPECT_EQ(job.m_nEnds, 1);
    // Ticks 1 to 3 show 250, 500 and 750. The fourth ends the job without another progress update,
    // so the bar stays at 750 and not at 1000.
    EXPECT_EQ(values, (std::vector<int>{250, 500, 750, 750}));
    EXPECT_EQ(job.getProgressIndicator(), nullptr) << "the end forgets the indicator";
    EXPECT_FALSE(job.isRunning());
    EXPECT_FALSE(dialog.hasImpl());
}

} // namespace ProgressDialogTests

namespace ProgressDialogTests
{
namespace
{

/// A progress dialog that reports its destruction.
class WatchedDialog : public ProgressDialog
{
public:
    // The flag belongs to the caller and must outlive the dialog, as the destructor writes through
    // the pointer.
    explicit WatchedDialog(bool* destroyed) : ProgressDialog(nullptr, 0x1), m_pDestroyed(destroyed) {}
    ~WatchedDialog() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

} // namespace

TEST_F(ProgressDialogTest, FinishedWithoutAWindowDeletesOnlyADialogMarkedSo)
{
    bool destroyed = false;
    // On the heap like every dialog that may delete itself: one on the stack that `finished` deleted would
    // free memory `new` never gave.
    auto kept = std::make_unique<WatchedDialog>(&destroyed);
    kept->finished();
    EXPECT_FALSE(destroyed) << "not marked to delete itself";
    // The dialog survived `finished`, so its owner still has to delete it.
    kept.reset();
    EXPECT_TRUE(destroyed);

    destroyed = false;
    // A raw pointer on purpose: `finished` deletes the dialog, and a smart pointer would delete it
    // a second time. The pointer must not be used after that call.
    auto* dialog = new WatchedDialog(&destroyed);
    dialog->setAutoDelete(true);
    dialog->finished();
    EXPECT_TRUE(destroyed);
}

} // namespace ProgressDialogTests

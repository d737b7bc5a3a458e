/*
 * Checks how drag and drop events travel from a pane to the handlers registered on its widgets. A
 * request enters through the pane, goes to the widget under the pointer and is offered to handlers
 * that fit the data's format, then to the parent if the widget refuses. The accepting handler is
 * remembered, and the drop and leave events that follow go to it, so a request has to come first.
 * The handlers write to one shared log, which lets the tests check both who was asked and in what
 * order. The last test covers the other end, where a mouse press and movement start a drag.
 */
#include "vx/gp/FileName.h"
#include "vx/twl/DragDropFunctions.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/ExchangeData.h"

#include <gtest/gtest.h>

namespace DragDropGlueTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Region;
namespace UIA = VX::UIA;

namespace
{

constexpr std::uint32_t s_nCopy = UIA::DragDropManager::eDropEffectCopy;
constexpr std::uint32_t s_nMove = UIA::DragDropManager::eDropEffectMove;

/// In-process drag data of the test's own kind.
struct RowData : UIA::DragDropData
{
    explicit RowData(std::uint32_t format) : UIA::DragDropData(format) {}
    // The handlers log this number, so "row 7" proves that this very object reached them with its
    // own type.
    int m_nRow = 7;
};

class DragDropGlueTest : public PaneTest
{
protected:
    std::shared_ptr<TestWidget> m_pList;
    std::vector<std::string> m_vecLog;

    void SetUp() override
    {
        PaneTest::SetUp();
        // Covers 10 to 90 in both directions, so the pane point (20, 20) used below is (10, 10)
        // inside the list.
        m_pList = addChild(*m_pRoot, "list", Point{10, 10}, Point{80, 80});
        update();
    }

    /// A handler of F that accepts with the effects and logs its drops and leaves under name.
    template <class F>
    void addExternal(Widget& widget, const std::string& name, std::uint32_t effects)
    {
        // The callbacks keep this and widget by reference, so both must outlive the handler; name
        // and effects are copied because they end with this call.
        widget.addExternalHandler(std::make_shared<DETAIL::tExternalFunction<F>>(
            [this, &widget, name, effects](UIA::DragDropRequestEventData* request)
            {
                m_vecLog.push_back(name + " request");
                // The result of setDropEffect is the handler's answer, so a request whose effects
                // do not fit can still be refused here.
                return widget.setDropEffect(request, effects);
            },
            [this, name](UIA::DragDropReceiveEventData*, F&)
            {
                m_vecLog.push_back(name + " drop");
                return true;
            },
            [this, name] { m_vecLog.push_back(name + " leave"); }));
    }

    // Handlers are picked by format alone and then receive a RowData, so format must be one that
    // is used with RowData objects. No leave callback is given, so these handlers never log a
    // leave.
    void addInternal(Widget& widget, const std::string& name, std::uint32_t format)
    {
        widget.addInternalHandler(std::make_shared<DETAIL::tInternalFunction<RowData>>(
            format,
            [this, &widget, name](UIA::DragDropRequestEventData* request, RowData& row)
            {
                m_vecLog.push_back(name + " request row " + std::to_string(row.m_nRow));
                return widget.setDropEffect(request, s_nMove);
            },
            [this, name](UIA::DragDropReceiveEventData*, RowData& row)
            {
                m_vecLog.push_back(name + " drop row " + std::to_string(row.m_nRow));
                return true;
            },
            nullptr));
    }

    // Sends one request through the pane and returns whether it was accepted. The event carries
    // the answer too: callers read the chosen effect and the accepting target from out, and pass a
    // fresh event each time so that no earlier answer is left in it.
    bool dragOver(UIA::ExchangeData& exchange, Point p, std::uint32_t modifiers,
                  UIA::DragDropRequestEventData& out)
    {
        out.position = p;
        out.modifiers = modifiers;
        out.allowedEffects = s_nCopy | s_nMove;
        out.data = &exchange;
        return m_aPane.onEvent(UIA::eEventDragRequest, &out);
    }
};

} // namespace

TEST_F(DragDropGlueTest, TextHandlerChoosesMoveOrWithAltCopy)
{
    // Both effects are offered, so the modifier key alone decides between them.
    addExternal<UIA::TextClipBoardFormat>(*m_pList, "text", s_nCopy | s_nMove);
    UIA::TextClipBoardFormat text;
    text.setValue("hello");
    UIA::ExchangeData exchange(text, false);
    ASSERT_TRUE(exchange.isValid());

    UIA::DragDropRequestEventData plain;
    EXPECT_TRUE(dragOver(exchange, Point{20, 20}, 0, plain));
    EXPECT_EQ(plain.chosenEffect, s_nMove);
    EXPECT_EQ(plain.acceptingTarget, static_cast<UIA::EventTarget*>(m_pList.get()));
    // The widget works in its own coordinates, where this point is (10, 10), so the position has
    // to be converted back after the handler has run.
    EXPECT_EQ(plain.position, (Point{20, 20})) << "the point is given back in pane coordinates";

    UIA::DragDropRequestEventData alt;
    EXPECT_TRUE(dragOver(exchange, Point{20, 20}, UIA::eModAlt, alt));
    EXPECT_EQ(alt.chosenEffect, s_nCopy);
}

TEST_F(DragDropGlueTest, FileListIsRefusedAndTheParentAsked)
{
    addExternal<UIA::TextClipBoardFormat>(*m_pList, "text", s_nCopy | s_nMove);
    UIA::FileListClipBoardFormat files;
    files.getValue().push_back(VX::GP::FileName("/tmp/a.mwt"));
    UIA::ExchangeData exchange(files, false);
    ASSERT_TRUE(exchange.isValid());

    UIA::DragDropRequestEventData request;
    EXPECT_FALSE(dragOver(exchange, Point{20, 20}, 0, request));
    // A refused request must not leave a handler behind that a later drop could reach.
    EXPECT_EQ(m_pList->getAcceptingHandler(), nullptr);

    // The pointer stays over the list, so acceptance by the root shows that the request climbs to
    // the parent.
    addExternal<UIA::FileListClipBoardFormat>(*m_pRoot, "files", s_nCopy);
    UIA::DragDropRequestEventData again;
    EXPECT_TRUE(dragOver(exchange, Point{20, 20}, 0, again));
    EXPECT_EQ(again.acceptingTarget, static_cast<UIA::EventTarget*>(m_pRoot.get()));
    // The log spans both requests, so one entry shows that the text handler ran in neither of
    // them.
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"files request"})) << "the text handler is not asked";
}

TEST_F(DragDropGlueTest, InternalHandlersComeFirstAndOnlyForTheirFormat)
{
    const std::uint32_t rows = UIA::DragDropManager::registerFormat("TwlTest.Rows");
    const std::uint32_t other = UIA::DragDropManager::registerFormat("TwlTest.Other");
    // Added before the internal handlers on purpose: the internal ones must win by kind and not by
    // order of adding.
    addExternal<UIA::InternalClipBoardFormat>(*m_pList, "external", s_nCopy);
    addInternal(*m_pList, "other", other);
    addInternal(*m_pList, "rows", rows);
    // Has the same format as the handler before it; its absence from the log shows that the search
    // stops at the first one that accepts.
    addInternal(*m_pList, "rows2", rows);

    RowData data(rows);
    // Paired with the remove at the end of the test: data is a local object, so its entry has to
    // go before it does.
    UIA::DETAIL::RunningDrags::add(&data, nullptr);
    UIA::InternalClipBoardFormat internal;
    internal.setValue(&data, nullptr);
    UIA::ExchangeData exchange(internal, false);
    ASSERT_TRUE(exchange.isValid());

    UIA::DragDropRequestEventData request;
    EXPECT_TRUE(dragOver(exchange, Point{20, 20}, 0, request));
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"rows request row 7"}));

    UIA::DragDropReceiveEventData receive;
    receive.data = &exchange;
    // Sent straight to the list, without a position; it reaches "rows" because that handler
    // accepted the request.
    EXPECT_TRUE(m_pList->onEvent(UIA::eEventDragReceive, &receive));
    EXPECT_EQ(m_vecLog.back(), "rows drop row 7");

    // The exchange object still points at this data, so changing the format here is enough to make
    // the next request match no internal handler.
    data.m_nFormat = other + 1000;
    m_vecLog.clear();
    UIA::DragDropRequestEventData unknown;
    EXPECT_TRUE(dragOver(exchange, Point{20, 20}, 0, unknown));
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"external request"}))
        << "no internal handler of that format";
    UIA::DETAIL::RunningDrags::remove(&data, nullptr);
}

TEST_F(DragDropGlueTest, LeaveRunsOnceAfterADrop)
{
    addExternal<UIA::TextClipBoardFormat>(*m_pList, "text", s_nCopy);
    UIA::TextClipBoardFormat text;
    text.setValue("x");
    UIA::ExchangeData exchange(text, false);
    UIA::DragDropRequestEventData request;
    ASSERT_TRUE(dragOver(exchange, Point{20, 20}, 0, request));

    UIA::DragDropReceiveEventData receive;
    receive.data = &exchange;
    receive.effect = request.chosenEffect;
    EXPECT_TRUE(m_pList->onEvent(UIA::eEventDragReceive, &receive));
    UIA::DragDropLeavedEventData leaved;
    // The drop alone does not end the acceptance: the first leave is still taken, and it clears
    // the handler, so the second leave and the late drop are refused.
    EXPECT_TRUE(m_pList->onEvent(UIA::eEventDragLeaved, &leaved));
    EXPECT_FALSE(m_pList->onEvent(UIA::eEventDragLeaved, &leaved));
    EXPECT_FALSE(m_pList->onEvent(UIA::eEventDragReceive, &receive)) << "no second drop";
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"text request", "text drop", "text leave"}));
    EXPECT_EQ(m_pList->getAcceptingHandler(), nullptr);
}

TEST_F(DragDropGlueTest, DragStartsPastTheThreshold)
{
    int started = 0;
    // The predicate decides at the press whether a drag may start: x 20 is accepted below and x 70
    // is refused.
    m_pList->setDragSourceFunction([](const Point& p) { return p.x < 40; },
                                   [&](UIA::MouseEventData*) { ++started; });
    auto press = [&](Point p, std::uint32_t state)
    {
        UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        m_aPane.onEvent(UIA::eEventMouseButton, &data);
    };
    auto drag = [&](Point p)
    {
        UIA::MouseEventData data;
        data.position = p;
        m_aPane.onEvent(UIA::eEventMouseDrag, &data);
    };

    press(Point{20, 20}, 1);
    EXPECT_TRUE(m_pList->m_vecMouse.empty()) << "the press is the drag source's";
    EXPECT_EQ(m_aPane.getPressedWidget(), m_pList.get());
    // From (20, 20) this is 2 across and 1 down, 4 + 1 = 5, which is still too near.
    drag(Point{22, 21});
    EXPECT_EQ(started, 0) << "squared distance 5";
    EXPECT_TRUE(m_pList->m_vecMouse.empty());
    // Gives 4 + 4 = 8. The distance counts from the press and not from the previous move, which is
    // just 1 away.
    drag(Point{22, 22});
    EXPECT_EQ(started, 1) << "squared distance 8";
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr) << "the drag ends the capture";

    // Where the predicate refuses, the press is the widget's own.
    press(Point{20, 20}, 2);
    // Drops whatever the preceding button event logged, so the next check sees the new press
    // alone.
    m_pList->m_vecMouse.clear();
    press(Point{70, 20}, 1);
    EXPECT_EQ(m_pList->m_vecMouse, (std::vector<unsigned>{100002}));
    // The squared distance is 25 + 25 = 50, far past the threshold, yet no drag starts because the
    // press was refused; the movement goes to the widget instead.
    drag(Point{75, 25});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(m_pList->m_vecMouse.back(), 100026u);
}

} // namespace DragDropGlueTests

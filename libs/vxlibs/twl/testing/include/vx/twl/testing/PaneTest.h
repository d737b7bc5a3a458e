#pragma once

#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

namespace VX::TWL::TEST
{

/// A pane of the given size with a test widget as its root (laid out once by `setRoot`).
class PaneTest : public ::testing::Test
{
protected:
    explicit PaneTest(GP::Point size = GP::Point{200, 100}) : m_ptSize(size) {}

    void SetUp() override
    {
        m_aPane.setSize(m_ptSize);
        m_aPane.setRoot(m_pRoot, "root");
    }

    /// Alignment and collection, as a tick runs them; the dirty region.
    GP::Region update()
    {
        GP::Region dirty;
        m_aPane.update(dirty);
        return dirty;
    }

    /// The window's button event at a pane point: button 1 left, 2 right, 4 middle; state 1 down, 2 up,
    /// 3 the press of a double click.
    void sendButton(GP::Point p, std::uint32_t code, std::uint32_t state, std::uint32_t modifiers = 0)
    {
        UIA::MouseButtonEventData data;
        data.position = p;
        data.button = code;
        data.state = state;
        data.modifiers = modifiers;
        m_aPane.onEvent(UIA::eEventMouseButton, &data);
    }
    /// A press (or double-click press) and its release at one point.
    void sendClick(GP::Point p, std::uint32_t code = 1, std::uint32_t pressState = 1)
    {
        sendButton(p, code, pressState);
        sendButton(p, code, 2);
    }
    /// Another mouse event of the window (move, drag, enter, leave) at a pane point.
    void sendMouse(unsigned id, GP::Point p)
    {
        UIA::MouseEventData data;
        data.position = p;
        m_aPane.onEvent(id, &data);
    }
    /// Ticks of the pane's widget timers.
    void runTimers(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            m_aPane.executeTimers();
    }

    GP::Point m_ptSize;
    RegionPool m_aPool;
    Pane m_aPane;
    std::shared_ptr<TestWidget> m_pRoot = std::make_shared<TestWidget>();
};

} // namespace VX::TWL::TEST

#pragma once

#include "vx/twl/testing/TestWidget.h"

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

    GP::Point m_ptSize;
    RegionPool m_aPool;
    Pane m_aPane;
    std::shared_ptr<TestWidget> m_pRoot = std::make_shared<TestWidget>();
};

} // namespace VX::TWL::TEST

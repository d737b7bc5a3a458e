// A map handler's handle ends it in one order: `stop()` on the complete object, once, then the delete.
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <gtest/gtest.h>

namespace VX::HWL2::MapHandlerHandleTests
{
namespace
{

/// Records each stop hook run and whether this class's part was still whole then.
class StopRecordingHandler final : public TESTING::TestMapHandler
{
public:
    struct tRecord
    {
        int nStops = 0;
        bool bWholeAtStop = false;
        bool bDeleted = false;
    };

    explicit StopRecordingHandler(tRecord& record) : TestMapHandler(nullptr), m_rRecord(record) {}

protected:
    ~StopRecordingHandler() override
    {
        m_bWhole = false;
        m_rRecord.bDeleted = true;
    }
    void onStop() override
    {
        ++m_rRecord.nStops;
        m_rRecord.bWholeAtStop = m_bWhole;
        TestMapHandler::onStop();
    }

private:
    tRecord& m_rRecord;
    bool m_bWhole = true;
};

TEST(MapHandlerHandleTest, TheHandleStopsTheCompleteHandlerOnceBeforeDeletingIt)
{
    struct tCase
    {
        const char* szName;
        bool bStopFirst;
    };
    for (const tCase& c : {tCase{"handle only", false}, tCase{"stopped by its owner first", true}})
    {
        SCOPED_TRACE(c.szName);
        StopRecordingHandler::tRecord record;
        MapHandler::tHandle<MapHandler> handler = MapHandler::make<StopRecordingHandler>(record);
        EXPECT_FALSE(handler->isStopped());
        if (c.bStopFirst)
        {
            handler->stop();
            EXPECT_TRUE(handler->isStopped());
            EXPECT_EQ(record.nStops, 1);
            EXPECT_FALSE(record.bDeleted);
        }
        handler.reset();
        EXPECT_EQ(record.nStops, 1) << "stop() runs its hook once";
        EXPECT_TRUE(record.bWholeAtStop) << "the hook ran on the complete object";
        EXPECT_TRUE(record.bDeleted);
    }
}

} // namespace
} // namespace VX::HWL2::MapHandlerHandleTests

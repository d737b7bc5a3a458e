/*
 * Checks the path of a picture change to a display: finding the changed rectangle, packing it into
 * a draw record, and handing it to a display interface. Records are built with MsgDisplayDraw and
 * read back at fixed offsets, also as a received message. ControllerUpdateThread::calcUpdateRect
 * is run on pairs of pictures that start out equal. MinimalLCD shows what the interface does by
 * default, and the fake controller shows what it records of a draw.
 */
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace DisplayTests
{

namespace
{

using namespace VX::HWL2;
using VX::GP::Rect;
using VX::UIA::Picture;

TEST(DisplayDrawRecordTest, HeaderFromTheRectangleAndDataSize)
{
    // create sets this to the place inside the record where the picture bytes go, so it is usable
    // only while m lives.
    std::uint8_t* data = nullptr;
    auto m = MsgDisplayDraw::create(1, Rect{16, 8, 16 + 100, 8 + 40}, 64, data);
    ASSERT_TRUE(m);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, m->data() + 32);
    // 32 bytes lie before the picture data and 4 are kept behind it: 32 + 64 + 4 = 100.
    EXPECT_EQ(m->getCapacity(), 64u + 36u);
    EXPECT_EQ(m->getType(), 0x02647344u);
    EXPECT_EQ(m->readU32(16), 1u);
    // Position and size each share one word, the horizontal value in the upper half. The record
    // keeps width and height, and getUpdateRect adds them back: 16 + 100 = 116 and 8 + 40 = 48.
    EXPECT_EQ(m->readU32(20), (16u << 16) | 8u);
    EXPECT_EQ(m->readU32(24), (100u << 16) | 40u);
    EXPECT_EQ(m->readU32(28), 64u);
    EXPECT_EQ(m->getReplyOffset(), 16u);
    EXPECT_EQ(m->getReplySize(), 4u);
    EXPECT_EQ(m->getUpdateRect(), (Rect{16, 8, 116, 48}));

    std::memset(data, 0xAB, 10);
    // The size may be set after the data is written, so a caller can reserve the maximum and then
    // shrink the record to what was used. The payload is the 10 picture bytes plus 20 others.
    EXPECT_TRUE(m->setPictureDataSize(10));
    EXPECT_EQ(m->getPayloadSize(), 30u);
    EXPECT_EQ(m->getPictureDataSize(), 10u);
    EXPECT_TRUE(isRecordConsistent(*m));
    ASSERT_NE(m->getPictureData(), nullptr);
    EXPECT_EQ(m->getPictureData()[9], 0xAB);
    // From offset 32 a capacity of 100 leaves 68 bytes, so 69 cannot fit; the refusal must leave
    // the earlier size in place.
    EXPECT_FALSE(m->setPictureDataSize(69));
    EXPECT_EQ(m->getPictureDataSize(), 10u);

    m->setResult(true);
    EXPECT_TRUE(m->getResult());
    EXPECT_EQ(m->getReplyOffset(), 16u);
    EXPECT_EQ(m->getReplySize(), 4u);
    m->setResult(false);
    EXPECT_FALSE(m->getResult());
}

TEST(DisplayDrawRecordTest, ReceivedRecordWithLyingDataSizeGivesNoData)
{
    std::uint8_t* data = nullptr;
    auto m = MsgDisplayDraw::create(0, Rect{0, 0, 2, 2}, 8, data);
    // Claims one byte more than the record was created for. A reader must get null instead of a
    // pointer to data that is not there.
    m->writeU32(28, 9);
    Message received(*m);
    MsgDisplayDraw view(received);
    EXPECT_EQ(view.getPictureData(), nullptr);
    EXPECT_FALSE(isRecordConsistent(received));
}

/// Two pictures of the same size, filled with one colour.
struct PicturePair
{
    Picture shown;
    Picture next;

    PicturePair(int width, int height)
    {
        shown.setSize(width, height);
        next.setSize(width, height);
        // Both start opaque black, so a difference comes only from setNext.
        shown.clear(0xFF000000);
        next.clear(0xFF000000);
    }
    void setNext(int x, int y, std::uint32_t colour)
    {
        // Changes one pixel of next and leaves shown alone; x and y must lie inside the picture.
        next.getPixels()[std::size_t(y) * std::size_t(next.getWidth()) + std::size_t(x)] = colour;
    }
};

TEST(UpdateRectTest, EqualPicturesGiveNothing)
{
    PicturePair p(8, 6);
    Rect changed{1, 1, 1, 1};
    EXPECT_FALSE(ControllerUpdateThread::calcUpdateRect(p.shown, p.next, changed, true));
    // With no difference the box stays inverted, its left and top at the picture size and its
    // right and bottom at 0. Callers have to look at the return value before using it.
    EXPECT_EQ(changed, (Rect{8, 6, 0, 0}));
}

TEST(UpdateRectTest, OnePixelGivesItsBox)
{
    PicturePair p(8, 6);
    p.setNext(3, 2, 0xFFFFFFFF);
    Rect changed;
    EXPECT_TRUE(ControllerUpdateThread::calcUpdateRect(p.shown, p.next, changed, false));
    // Right and bottom are exclusive, so a single pixel gives a box one wide and one high.
    EXPECT_EQ(changed, (Rect{3, 2, 4, 3}));
    // Without copy the shown picture stays as it was.
    EXPECT_EQ(p.shown.getPixels()[2 * 8 + 3], 0xFF000000u);
}

TEST(UpdateRectTest, BoxAroundScatteredPixelsAndCopy)
{
    PicturePair p(10, 7);
    p.setNext(7, 1, 0xFF112233);
    p.setNext(2, 5, 0xFF445566);
    p.setNext(9, 3, 0xFF778899);
    Rect changed;
    EXPECT_TRUE(ControllerUpdateThread::calcUpdateRect(p.shown, p.next, changed, true));
    // Pixel (7, 1) sets the top, (2, 5) the left and bottom, and (9, 3) the right: columns 2 to 9
    // and rows 1 to 5.
    EXPECT_EQ(changed, (Rect{2, 1, 10, 6}));
    EXPECT_EQ(std::memcmp(p.shown.getPixels(), p.next.getPixels(), 10 * 7 * sizeof(std::uint32_t)), 0);
    // The copy made the pictures equal, so a second call finds nothing left to send.
    EXPECT_FALSE(ControllerUpdateThread::calcUpdateRect(p.shown, p.next, changed, true));
}

TEST(UpdateRectTest, PicturesOfDifferentSizesCountAsWhollyChanged)
{
    Picture shown;
    Picture next;
    shown.setSize(8, 6);
    next.setSize(4, 4);
    shown.clear(0xFF000000);
    next.clear(0xFF000000);
    Rect changed;
    EXPECT_TRUE(ControllerUpdateThread::calcUpdateRect(shown, next, changed, true));
    // The box has the size of the shown picture, not of the new 4 x 4 one. Both are black, so the
    // size alone causes the result.
    EXPECT_EQ(changed, (Rect{0, 0, 8, 6}));
}

/// Only the pure operations: the defaults of drawDisplayEx and sendBulkDisplayRequest.
class MinimalLCD : public Interfaces::LCDDisplay
{
public:
    int m_nDraws = 0;
    // Keeps the pointer and not a copy, so a test can tell that the caller's own rectangle was
    // passed on.
    const Rect* m_pLastRect = nullptr;

    std::uint32_t getDisplayCount() const override { return 1; }
    Display::eDataFormat getDisplayDataFormat() const override { return Display::eDataFormat(96); }
    float getDisplayContrast(std::uint32_t) const override { return 0.0f; }
    bool setDisplayContrast(std::uint32_t, float) override { return false; }
    std::uint32_t getDisplayBacklight(std::uint32_t) const override { return 0; }
    bool setDisplayBacklight(std::uint32_t, std::uint32_t) override { return false; }
    bool getDisplayInverted(std::uint32_t) const override { return false; }
    bool setDisplayInverted(std::uint32_t, bool) override { return false; }
    bool drawDisplay(std::uint32_t, const Picture&, std::uint32_t flags, const Rect* rect) override
    {
        EXPECT_EQ(flags, 0u);
        ++m_nDraws;
        m_pLastRect = rect;
        return true;
    }
};

TEST(LCDDisplayTest, DefaultsDrawWithoutThePreviousPictureAndSendNoBulkRequests)
{
    MinimalLCD lcd;
    Picture picture;
    picture.setSize(4, 4);
    const Rect rect{0, 0, 2, 2};
    // The default drops the previous picture and calls drawDisplay with flags 0.
    lcd.drawDisplayEx(0, picture, &rect, &picture);
    EXPECT_EQ(lcd.m_nDraws, 1);
    EXPECT_EQ(lcd.m_pLastRect, &rect);
    EXPECT_FALSE(lcd.sendBulkDisplayRequest(nullptr, 0));
}

TEST(FakeLCDDisplayTest, RecordsDrawsWithTheirPixels)
{
    TESTING::FakeController controller;
    // There is no display interface until a display count is set.
    EXPECT_EQ(controller.getLCDDisplayInterface(), nullptr);
    controller.setLCDDisplayCount(2, Display::eDataFormat(96));
    Interfaces::LCDDisplay* lcd = controller.getLCDDisplayInterface();
    ASSERT_NE(lcd, nullptr);
    EXPECT_EQ(lcd->getDisplayCount(), 2u);
    lcd->setDisplayBacklight(1, 70);
    EXPECT_EQ(lcd->getDisplayBacklight(1), 70u);

    Picture picture;
    picture.setSize(3, 2);
    picture.clear(0xFF102030);
    const Rect rect{1, 0, 3, 2};
    lcd->drawDisplayEx(1, picture, &rect, nullptr);
    const auto draws = controller.getFakeLCDDisplay()->getDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].m_nDisplay, 1u);
    EXPECT_TRUE(draws[0].m_bHasRect);
    EXPECT_EQ(draws[0].m_aRect, rect);
    // The rectangle covers 2 x 2 pixels, but the record holds all 6 of the 3 x 2 picture.
    EXPECT_EQ(draws[0].m_vecPixels, std::vector<std::uint32_t>(6, 0xFF102030u));
}

} // namespace

} // namespace DisplayTests

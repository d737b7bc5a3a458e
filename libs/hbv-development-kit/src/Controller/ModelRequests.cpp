/*
 * Builds the requests that a controller sends to the service: display settings, device ID, startup
 * mode, calibration and drawing. Small requests write their arguments as 32-bit words from +16 and
 * read a reply word after them; the payload size is 4 plus 4 for each argument. Drawing checks
 * connection and focus, aligns the area to what the display format can address, checks it against
 * the picture, then packs the pixels into a record and sends it. Picture coordinates and display
 * coordinates are kept apart, since display 1 may show the right half of a wide picture.
 */
#include "vx/hwl2/ModelRequests.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/DisplayST7529.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/uia/Picture.h"

#include <cstring>

namespace VX::HWL2::DETAIL
{

namespace
{
using Request = SimpleMessage<32>;

constexpr std::uint32_t s_nAllPotis = 0xFFFFFFFFu;
constexpr std::uint32_t s_nModeMIDI = makeFourCC("MIDI");
constexpr std::uint32_t s_nModeApp = makeFourCC("APP ");
/// Display words of the legacy-driver models carry this bit beside the display number.
constexpr std::uint32_t s_nLegacyDisplayBit = 0x10000000u;

/// A getter of the display part: payload 8, the display at +16, the reply word at +20.
bool askDisplayWord(const Controller& controller, eMessageType code, std::uint32_t display,
                    std::uint32_t& word)
{
    if (!controller.hasConnection())
        return false;
    Request request(code, 8, 20, 4);
    request.writeU32(16, display);
    if (!controller.sendServerMessage(request))
        return false;
    word = request.readU32(20);
    return true;
}

bool sendDisplayWord(const Controller& controller, eMessageType code, std::uint32_t display,
                     std::uint32_t word)
{
    if (!controller.hasConnection())
        return false;
    Request request(code, 12, 16, 0);
    request.writeU32(16, display);
    request.writeU32(20, word);
    return controller.sendServerMessage(request);
}

// x2 and y2 are exclusive, so they may equal the picture's width and height. The draw functions
// read pixels without further checks and rely on this test.
bool insidePicture(const GP::Rect& area, const UIA::Picture& picture)
{
    return !area.isEmpty() && area.x1 >= 0 && area.y1 >= 0 && area.x2 <= picture.getWidth() &&
           area.y2 <= picture.getHeight() && picture.getPixels() != nullptr;
}

/// Sends a draw record and answers whether the service drew it.
bool sendDraw(const Controller& controller, MsgDisplayDraw& record)
{
    return controller.sendServerMessage(record) && record.getResult();
}

bool mayDraw(const Controller& controller)
{
    return controller.hasConnection() && controller.hasFocus();
}
} // namespace

// The float travels as its raw bits in the word, so 0.5 is 0x3F000000; memcpy moves them without a
// numeric conversion. 0.5 is also the answer when the request fails.
float requestDisplayContrast(const Controller& controller, std::uint32_t display)
{
    std::uint32_t word = 0;
    if (!askDisplayWord(controller, eMsgGetDisplayContrast, display, word))
        return 0.5f;
    float contrast = 0;
    std::memcpy(&contrast, &word, sizeof(contrast));
    return contrast;
}

bool sendDisplayContrast(const Controller& controller, std::uint32_t display, float contrast)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &contrast, sizeof(word));
    return sendDisplayWord(controller, eMsgSetDisplayContrast, display, word);
}

// A failed request also reads as 0, so callers cannot tell it from a backlight at level 0.
std::uint32_t requestDisplayBacklight(const Controller& controller, std::uint32_t display)
{
    std::uint32_t level = 0;
    return askDisplayWord(controller, eMsgGetDisplayBacklight, display, level) ? level : 0;
}

bool sendDisplayBacklight(const Controller& controller, std::uint32_t display, std::uint32_t level)
{
    return sendDisplayWord(controller, eMsgSetDisplayBacklight, display, level);
}

bool requestDisplayInverted(const Controller& controller, std::uint32_t display)
{
    std::uint32_t word = 0;
    // Only s_nResultTrue counts as inverted; a failure or another word reads as false.
    return askDisplayWord(controller, eMsgGetDisplayInverted, display, word) && word == s_nResultTrue;
}

bool sendDisplayInverted(const Controller& controller, std::uint32_t display, bool inverted)
{
    return sendDisplayWord(controller, eMsgSetDisplayInverted, display, inverted ? s_nResultTrue : 0);
}

// Takes no argument, so the payload is 4 and the reply sits at +16, where other getters have their
// argument. `id` keeps its value on failure.
bool requestDeviceID(const Controller& controller, std::uint8_t& id)
{
    Request request(eMsgGetDeviceId, 4, 16, 4);
    if (!controller.sendServerMessage(request))
        return false;
    id = request.readU8(16);
    return true;
}

void sendDeviceID(const Controller& controller, std::uint8_t id)
{
    Request request(eMsgSetDeviceId, 8, 16, 0);
    request.writeU32(16, id);
    controller.sendServerMessage(request);
}

// Success means only that the request was sent; no potentiometer value is read here.
bool sendQueryPotiValues(const Controller& controller)
{
    Request request(eMsgQueryPotiValues, 8, 16, 0);
    request.writeU32(16, s_nAllPotis);
    return controller.sendServerMessage(request);
}

// False covers both a failed request and a startup mode other than MIDI.
bool requestStartupInMidiMode(const Controller& controller)
{
    Request request(eMsgGetStartupMode, 8, 20, 4);
    request.writeU32(16, controller.getProductId());
    return controller.sendServerMessage(request) && request.readU32(20) == s_nModeMIDI;
}

bool sendStartupInMidiMode(const Controller& controller, bool midi)
{
    Request request(eMsgSetStartupMode, 12, 16, 0);
    request.writeU32(16, controller.getProductId());
    request.writeU32(20, midi ? s_nModeMIDI : s_nModeApp);
    return controller.sendServerMessage(request);
}

bool sendPotiCalibration(const Controller& controller, const std::uint8_t* potis, std::size_t count,
                         std::uint32_t mode)
{
    // Every request is sent even after one failed: the others' potentiometers still take the mode.
    bool result = count > 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        Request request(eMsgSetPotiCalibration, 12, 16, 0);
        // A null list addresses all potentiometers at once, yet the loop still runs `count` times,
        // so a count of 1 is enough.
        request.writeU32(16, potis == nullptr ? s_nAllPotis : potis[i]);
        request.writeU32(20, mode);
        // The call stands before `&& result` on purpose: the other way round, a first failure
        // would short-circuit the remaining requests.
        result = controller.sendServerMessage(request) && result;
    }
    return result;
}

bool sendPotiGroupCalibration(const Controller& controller,
                              const Interfaces::DETAIL::tSpan<std::uint8_t>* groups, std::size_t count,
                              std::uint32_t group, std::uint32_t mode)
{
    // Checked before indexing `groups`. An empty group also answers false, through
    // sendPotiCalibration.
    if (group >= count)
        return false;
    return sendPotiCalibration(controller, groups[group].pData, groups[group].nSize, mode);
}

bool sendJogwheelCalibration(const Controller& controller, std::uint32_t wheel, std::uint32_t mode)
{
    Request request(eMsgSetJogwheelCalibration, 12, 16, 0);
    request.writeU32(16, wheel);
    request.writeU32(20, mode);
    return controller.sendServerMessage(request);
}

bool requestJogwheelCalibrationState(const Controller& controller, std::uint32_t wheel, std::uint32_t& state)
{
    // Set first, so a failed request leaves 255 in `state`, not the caller's old value.
    state = 255;
    Request request(eMsgGetJogwheelCalibration, 8, 20, 4);
    request.writeU32(16, wheel);
    if (!controller.sendServerMessage(request))
        return false;
    state = request.readU32(20);
    return true;
}

// ---- drawing ---------------------------------------------------------------------------------------

bool drawMonoRows(const Controller& controller, std::uint32_t display, const UIA::Picture& picture,
                  std::uint32_t channel, const GP::Rect* rect)
{
    // The channel becomes a shift of 8 bits per step on a 32-bit pixel; channel 4 would shift by
    // 32, which is undefined.
    if (!mayDraw(controller) || channel > 3)
        return false;
    GP::Rect area{0, 0, 256, 64};
    if (rect != nullptr)
    {
        area = *rect;
        // Negative edges are refused before rounding, because % keeps the sign: -3 would move
        // right to 0 instead of left to -8.
        if (area.x1 < 0 || area.x2 < 0)
            return false;
        // Eight pixels share a byte, so the area widens to whole bytes: 13 to 20 becomes 8 to 24,
        // while exact multiples of 8 stay.
        area.x1 -= area.x1 % 8;
        area.x2 += (8 - area.x2 % 8) % 8;
    }
    else if (display == 1 && picture.getWidth() > 256)
    {
        area = GP::Rect{256, 0, 512, 64};
    }
    if (!insidePicture(area, picture))
        return false;
    // `area` stays in picture coordinates for reading pixels; `sent` is relative to the display
    // and counts x in bytes. On display 1, columns 264 to 280 become 8 to 24 and then 1 to 3.
    GP::Rect sent = area;
    if (display == 1 && area.intersects(GP::Rect{256, 0, 512, 64}))
    {
        sent.x1 -= 256;
        sent.x2 -= 256;
    }
    sent.x1 /= 8;
    sent.x2 /= 8;
    const auto bytesPerRow = std::uint32_t(area.getWidth() / 8);
    const auto size = std::uint32_t(area.getHeight()) * bytesPerRow;
    std::uint8_t* data = nullptr;
    auto record = MsgDisplayDraw::create(display, sent, size, data);
    const unsigned shift = 8 * channel;
    const std::uint32_t* pixels = picture.getPixels();
    const auto stride = std::size_t(picture.getWidth());
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
        {
            const unsigned v = (pixels[std::size_t(y) * stride + std::size_t(x)] >> shift) & 0xFFu;
            // Values below 128 set a bit, leftmost pixel in the highest bit: an offset of 10 sets
            // 0x20 in byte 1. Bits are only ever set, so the loop depends on the record's data
            // starting at zero.
            if (v < 128)
                data[std::size_t(y - area.y1) * bytesPerRow + std::size_t((x - area.x1) / 8)] |=
                    std::uint8_t(0x80u >> ((x - area.x1) % 8));
        }
    return sendDraw(controller, *record);
}

bool drawST7565P(const Controller& controller, const UIA::Picture& picture, std::uint32_t channel,
                 const GP::Rect* rect)
{
    if (!mayDraw(controller))
        return false;
    GP::Rect area = rect != nullptr ? *rect : GP::Rect{0, 0, 128, 64};
    if (area.y1 < 0 || area.y2 < 0)
        return false;
    unsigned int size = 0;
    Display::ST7565P::calcDrawDataParams(area, size);
    // Checked after calcDrawDataParams, so that the test sees the area as that call leaves it.
    if (!insidePicture(area, picture))
        return false;
    std::uint8_t* data = nullptr;
    // The display number is 0 here, so the legacy bit stands alone.
    auto record = MsgDisplayDraw::create(s_nLegacyDisplayBit, area, size, data);
    if (!Display::ST7565P::renderDrawData(picture, channel, area, data, size))
        return false;
    return sendDraw(controller, *record);
}

bool drawST7529(const Controller& controller, std::uint32_t display, const UIA::Picture& picture,
                std::uint32_t channel, const GP::Rect* rect)
{
    if (!mayDraw(controller))
        return false;
    const bool secondHalf = display == 1 && picture.getWidth() >= 256;
    GP::Rect area = secondHalf ? GP::Rect{255, 0, 510, 64} : GP::Rect{0, 0, 255, 64};
    if (rect != nullptr)
    {
        area = *rect;
        if (area.x1 < 0 || area.x2 < 0)
            return false;
        // Three pixels share two bytes, so the edges move out to multiples of 3: 10 to 20 becomes
        // 9 to 21.
        area.x1 -= area.x1 % 3;
        area.x2 += (3 - area.x2 % 3) % 3;
        // After rounding, this catches widths of 0 and 3 and adds one more triple. Near the right
        // edge it grows to the left, so 252 to 255 becomes 249 to 255.
        if (area.getWidth() <= 5)
        {
            const bool growLeft = display == 0 ? area.x2 > 251 : area.x2 >= picture.getWidth() - 3;
            if (growLeft)
                area.x1 -= 3;
            else
                area.x2 += 3;
        }
    }
    if (!insidePicture(area, picture))
        return false;
    // The record carries the shifted `sent`, while renderDrawData gets `area`, because it reads
    // from the picture.
    GP::Rect sent = area;
    if (display == 1 && area.x1 <= 509 && area.x2 >= 256 && area.y1 <= 63 && area.y2 > 0)
    {
        sent.x1 -= 255;
        sent.x2 -= 255;
    }
    // Two bytes for every three pixels: a full 255 x 64 area needs 10880 bytes. The width is a
    // multiple of 3 by now, so the division leaves no remainder.
    const auto size = std::uint32_t(2 * area.getHeight() * area.getWidth() / 3);
    std::uint8_t* data = nullptr;
    auto record = MsgDisplayDraw::create(display | s_nLegacyDisplayBit, sent, size, data);
    if (!Display::ST7529::renderDrawData(Display::ST7529::eScanModeThreeInTwo, picture, channel, area, data,
                                         size))
        return false;
    return sendDraw(controller, *record);
}

// Without a rect the full 480 x 272 area is used; a given rect is first adjusted to the compressed
// format. The area is not compared with the picture here, and `previous` is handed on to
// drawBulkDisplay.
bool drawBulk(Controller& controller, std::uint32_t display, const UIA::Picture& picture,
              const GP::Rect* rect, const UIA::Picture* previous)
{
    if (!mayDraw(controller))
        return false;
    GP::Rect area{0, 0, 480, 272};
    if (rect != nullptr)
    {
        area = *rect;
        Display::adjustUpdateRectForFormat(area, Display::eDataFormatCompressedRGB565);
    }
    return controller.drawBulkDisplay(display, std::uint8_t(Display::eDataFormatCompressedRGB565), picture,
                                      area, previous);
}

} // namespace VX::HWL2::DETAIL

#include "vx/hubvane/DeckoraTrelkinR9.h"

#include "DisplayDecks.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"

#include <iterator>

namespace VX::HWL2::SERVER
{

namespace TrelkinR9Detail
{
namespace
{

constexpr char s_szDigitalGroup[] = "-HWL.Server.Event.Digital";

constexpr std::uint32_t s_nMicSettingId = makeFourCC("MICT");
constexpr std::uint8_t s_nDeckModeCommand = 0x24;
constexpr std::uint8_t s_nFilterCommand = 0x25;
constexpr std::uint8_t s_nCueCommand = 0x26;
constexpr std::uint8_t s_nMicSettingCommand = 0x27;

constexpr std::uint8_t s_nSwitchReportId = 1;
constexpr std::uint32_t s_nSwitchReportSize = 40;
constexpr std::uint8_t s_nAnalogReportId = 2;
constexpr std::uint32_t s_nAnalogReportSize = 108;

/// The ERPs report as potentiometer ids 0-7, the potentiometers as 8-53.
constexpr std::int32_t s_nPotiIdBase = 8;
/// The mixer's state bytes.
enum eSource : std::uint8_t
{
    ePhono,
    eCrossfader,
    eModes,
    eCueMic,
    eMicAssign,
};

/// A field of the mixer's state: its byte, shift and mask, its property and trace line; the settable ones
/// with their device command.
struct tField
{
    eSource nSource;
    std::uint8_t nShift;
    std::uint8_t nMask;
    std::uint32_t nId;
    const char* szTrace;
    std::uint8_t nCommand;
};

// Announced in this order.
constexpr tField s_arrFields[] = {
    {ePhono, 2, 1, makeFourCC("PhnA"), "Phono/Line A changed to %d", 0},
    {ePhono, 1, 1, makeFourCC("PhnB"), "Phono/Line B changed to %d", 0},
    {ePhono, 3, 1, makeFourCC("PhnC"), "Phono/Line C changed to %d", 0},
    {ePhono, 0, 1, makeFourCC("PhnD"), "Phono/Line D changed to %d", 0},
    {eCrossfader, 4, 3, makeFourCC("XFAA"), "XFader A assigment changed to %d", 0},
    {eCrossfader, 0, 3, makeFourCC("XFAB"), "XFader B assigment changed to %d", 0},
    {eCrossfader, 6, 3, makeFourCC("XFAC"), "XFader C assigment changed to %d", 0},
    {eCrossfader, 2, 3, makeFourCC("XFAD"), "XFader D assigment changed to %d", 0},
    {eModes, 0, 1, makeFourCC("DckA"), "Deckora Mode A changed to %d", s_nDeckModeCommand},
    {eModes, 1, 1, makeFourCC("DckB"), "Deckora Mode B changed to %d", s_nDeckModeCommand},
    {eModes, 2, 1, makeFourCC("DckC"), "Deckora Mode C changed to %d", s_nDeckModeCommand},
    {eModes, 3, 1, makeFourCC("DckD"), "Deckora Mode D changed to %d", s_nDeckModeCommand},
    {eModes, 4, 1, makeFourCC("FltA"), "Filter A changed to %d", s_nFilterCommand},
    {eModes, 5, 1, makeFourCC("FltB"), "Filter B changed to %d", s_nFilterCommand},
    {eModes, 6, 1, makeFourCC("FltC"), "Filter C changed to %d", s_nFilterCommand},
    {eModes, 7, 1, makeFourCC("FltD"), "Filter D changed to %d", s_nFilterCommand},
    {eCueMic, 0, 1, makeFourCC("CueA"), "Cue A changed to %d", s_nCueCommand},
    {eCueMic, 1, 1, makeFourCC("CueB"), "Cue B changed to %d", s_nCueCommand},
    {eCueMic, 2, 1, makeFourCC("CueC"), "Cue C changed to %d", s_nCueCommand},
    {eCueMic, 3, 1, makeFourCC("CueD"), "Cue D changed to %d", s_nCueCommand},
    {eCueMic, 4, 1, makeFourCC("MIC1"), "Mic 1 state changed to %d", 0},
    {eCueMic, 5, 1, makeFourCC("MIC2"), "Mic 2 state changed to %d", 0},
    {eMicAssign, 0, 3, makeFourCC("McA1"), "Mic 1 assign changed to %d", 0},
    {eMicAssign, 2, 3, makeFourCC("McA2"), "Mic 2 assign changed to %d", 0},
    {eMicAssign, 4, 15, makeFourCC("InpA"), "Input Activity changed to 0x%X", 0},
};

const tField* findField(std::uint32_t id)
{
    for (const tField& field : s_arrFields)
    {
        if (field.nId == id)
            return &field;
    }
    return nullptr;
}

/// Without centre detent: potentiometers 8-20, 29, 30, 32 and 33 (indices 0-12, 21, 22, 24, 25). LED
/// reports of LEDs 0-117, 118-235, 236-308; meters 236-279, LED 308 always full.
/// Flash (0xD0 and 0xD1, 256 bytes each): LED bytes 4 and 5, backlight 6, both displays' colour
/// calibration 8-13, the records of potentiometers 8-20 (indices 0-12) from byte 32 and of 21-53 from byte
/// 84. Touch groups of each deck, validity byte 28; devices from version 49 on keep them.
tDisplayDeckSetup setup()
{
    std::vector<unsigned> centred;
    for (unsigned poti = 13; poti <= 45; ++poti)
        centred.push_back(poti);
    return {"Deckora Trelkin R9",
            &Deckora::TrelkinR9::Controller::s_aConfig,
            Deckora::TrelkinR9::Controller::s_nProductId,
            "TrelkinR9",
            "Deckora Trelkin R9",
            2,
            s_nPotiIdBase,
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 24, 25},
            {309, 118, 236, 236, 279, 308},
            s_nSwitchReportSize,
            s_nAnalogReportSize,
            512,
            256,
            1,
            &DeckoraTrelkinR9::prepareForWrite,
            4,
            5,
            0.64f,
            6,
            8,
            84,
            centred,
            32,
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            0,
            49,
            false,
            82,
            28,
            {{makeFourCC("NT0l"), {0, 5}},
             {makeFourCC("ET0l"), {1, 2, 3, 4}},
             {makeFourCC("PT0l"), {6, 7, 8, 9}},
             {makeFourCC("FT0l"), {10, 11, 12, 13}},
             {makeFourCC("NT0r"), {14, 19}},
             {makeFourCC("ET0r"), {15, 16, 17, 18}},
             {makeFourCC("PT0r"), {20, 21, 22, 23}},
             {makeFourCC("FT0r"), {24, 25, 26, 27}}},
            {5, 69},
            {{87, 47}, {87, 111}},
            {13014, 13015}};
}

} // namespace
} // namespace TrelkinR9Detail

namespace R9D = TrelkinR9Detail;

DeckoraTrelkinR9::DeckoraTrelkinR9(tMapHandlerMaker mapHandlerMaker)
    : DisplayDeckController(R9D::setup()), m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
}

DeckoraTrelkinR9::~DeckoraTrelkinR9() = default;

bool DeckoraTrelkinR9::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (const R9D::tField* field = R9D::findField(id))
    {
        const std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                           &m_nMicAssign};
        value = (states[field->nSource]->load() >> field->nShift) & field->nMask;
        return true;
    }
    return DisplayDeckController::getUIntProperty(id, value);
}

bool DeckoraTrelkinR9::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (const R9D::tField* field = R9D::findField(id))
    {
        // The device reports the other fields: they cannot be set.
        if (field->nCommand != 0)
        {
            setNibbleBit(field->nSource == R9D::eModes ? m_nModes : m_nCueMic, field->nShift < 4 ? 0 : 4,
                         field->nShift, value != 0, field->nCommand);
        }
        return true;
    }
    if (id == R9D::s_nMicSettingId)
    {
        const std::uint8_t nibble = std::uint8_t(value & 0x0F);
        if (m_nMicSetting.exchange(nibble) != nibble)
            DisplayDecks::sendCommand(*this, R9D::s_nMicSettingCommand, nibble);
        return true;
    }
    return DisplayDeckController::setUIntProperty(id, value);
}

void DeckoraTrelkinR9::forgetValues()
{
    DisplayDeckController::forgetValues();
    for (std::atomic<std::uint8_t>* state :
         {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic, &m_nMicAssign, &m_nMicSetting})
        state->store(0);
}

void DeckoraTrelkinR9::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerDeckClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr);
}

void DeckoraTrelkinR9::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == R9D::s_nSwitchReportId && report.getLength() >= R9D::s_nSwitchReportSize)
    {
        processEncoders(data, t);
        processButtons(data + 3, t);
        processTouchstrips(data + 25, t);
        processModes(data[20], data[23], data[37], data[38], data[39]);
    }
    else if (report.getReportId() == R9D::s_nAnalogReportId && report.getLength() >= R9D::s_nAnalogReportSize)
    {
        processERPs(data, t);
        processPotis(data + 16, t);
    }
}

void DeckoraTrelkinR9::processModes(std::uint8_t phono, std::uint8_t crossfader, std::uint8_t modes,
                                    std::uint8_t cueMic, std::uint8_t micAssign)
{
    std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                 &m_nMicAssign};
    const std::uint8_t current[] = {phono, crossfader, modes, cueMic, micAssign};
    std::uint8_t previous[std::size(current)];
    for (std::size_t i = 0; i < std::size(current); ++i)
        previous[i] = states[i]->exchange(current[i]);
    for (const R9D::tField& field : R9D::s_arrFields)
    {
        const std::uint32_t value = (current[field.nSource] >> field.nShift) & field.nMask;
        if (((previous[field.nSource] >> field.nShift) & field.nMask) == value)
            continue;
        HBV1::DETAIL::trace(R9D::s_szDigitalGroup, GP::format(field.szTrace, int(value)));
        DisplayDecks::notifyProperty(*this, field.nId, value);
    }
}

void DeckoraTrelkinR9::setNibbleBit(std::atomic<std::uint8_t>& state, unsigned shift, unsigned bit, bool set,
                                    std::uint8_t command)
{
    const std::uint8_t mask = std::uint8_t(1u << bit);
    const std::uint8_t before = set ? state.fetch_or(mask) : state.fetch_and(std::uint8_t(~mask));
    const std::uint8_t after = std::uint8_t(set ? (before | mask) : (before & ~mask));
    if (before != after)
        DisplayDecks::sendCommand(*this, command, std::uint8_t((after >> shift) & 0x0F));
}

std::uint32_t DeckoraTrelkinR9::prepareForWrite(std::uint32_t header)
{
    return DisplayDecks::prepareHeader(header, s_nProductId, 3, 2);
}

} // namespace VX::HWL2::SERVER

/*
 * Rebuilds the spelling rules for control names from their identifiers and holds the library's
 * name tables against them, then checks two things built around such names: a page written to XML
 * and read back, and the static objects behind the displays. Both rules split an identifier with
 * the same helper and differ only in how they join the pieces. The display tests turn a
 * sensitivity into a label through an index, and crop a text with a font. That font needs an
 * initialised FreeType library, so the order of opening and closing matters there.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/FileStream.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/maps/Deckora/DisplayStatics.h"
#include "vx/uia/Font.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/StringCropper.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DeckoraControlNamesTests
{

namespace
{

using namespace VX::HWL2;

// Upper case for the first character and lower case for the rest, so "FX1B" gives "Fx1b" while
// digits stay as they are. The casts to unsigned char are needed because toupper and tolower are
// undefined for negative values other than EOF. An empty piece comes back empty.
std::string capitalised(const std::string& piece)
{
    std::string out = piece;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(out[i]))
                                          : std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

// Cuts an identifier at its underscores: "BUTTON_FX1B_LEFT_ID" gives BUTTON, FX1B and LEFT. The
// last three characters are dropped without a look at them, so the caller must pass a name that
// ends in the suffix.
std::vector<std::string> piecesOf(const std::string& identifier)
{
    std::vector<std::string> pieces;
    const std::string body = identifier.substr(0, identifier.size() - 3); // without "_ID"
    std::size_t from = 0;
    while (from <= body.size())
    {
        // Without a further underscore, find returns npos and min turns it into the end of the
        // body. The last piece then ends there, and from becomes size + 1, which ends the loop.
        // Because the loop also runs for from == size, the result holds at least one piece, so
        // pieces[0] below can be read unchecked.
        const std::size_t to = std::min(body.find('_', from), body.size());
        pieces.push_back(body.substr(from, to - from));
        from = to + 1;
    }
    return pieces;
}

/// The word rule: every piece capitalised, joined without separator.
std::string byWordRule(const std::string& identifier)
{
    std::string text;
    for (const std::string& piece : piecesOf(identifier))
        text += capitalised(piece);
    return text;
}

/// The R6's rule: the first piece becomes a prefix; "FX", "TOUCHSTRIP" and "XFADER" are written apart.
std::string byPrefixRule(const std::string& identifier)
{
    // Keys are whole pieces, so TOUCH and TOUCHSTRIP do not get in each other's way. TOUCHSTRIP
    // stands in both tables: as the first piece it gives "TstTS", further on just "TS".
    static const std::map<std::string, std::string> prefixes = {
        {"BUTTON", "Btn"}, {"ENCODER", "Enc"}, {"FADER", "Fad"}, {"METER", "Mtr"},
        {"POTI", "Knb"},   {"PUSH", "Psh"},    {"TOUCH", "Cap"}, {"TOUCHSTRIP", "TstTS"}};
    static const std::map<std::string, std::string> words = {
        {"FX", "FX"}, {"TOUCHSTRIP", "TS"}, {"XFADER", "XFader"}};
    const std::vector<std::string> pieces = piecesOf(identifier);
    const auto prefix = prefixes.find(pieces[0]);
    // A first piece without a prefix must show up as a failure. "?" has one character, and names
    // shorter than three are reported anyway, so it cannot match a valid name.
    if (prefix == prefixes.end())
        return "?";
    std::string text = prefix->second;
    // Starts behind the prefix. POTI_FX_1_LEFT gives "Knb", then "FX" from the table, "1" and
    // "Left". A piece such as "FX1" is not in the table and would become "Fx1".
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        const auto word = words.find(pieces[i]);
        text += word != words.end() ? word->second : capitalised(pieces[i]);
    }
    return text;
}

// Linear search by the text of the namespace. The result points into the library's own array and
// is null for an unknown namespace, so callers check it before use.
const ControlNameModel* findModel(const char* ns)
{
    std::size_t count = 0;
    const ControlNameModel* models = getControlNameModels(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(models[i].strNamespace, ns) == 0)
            return &models[i];
    return nullptr;
}

TEST(DeckoraControlNamesTest, TwelveDJModelsHold903ConstantsByTheirRules)
{
    enum eRule
    {
        // Listed names follow neither rule, so for these models just the count and the length of
        // the names are checked.
        eListed,
        eWord,
        ePrefix
    };
    const struct
    {
        const char* strNamespace;
        std::size_t nCount;
        eRule eValueRule;
    } models[] = {
        {"Deckora::TrelkinV3", 66, eWord},    {"Deckora::TrelkinP4", 39, eListed},
        {"Deckora::TrelkinR3", 54, eListed},  {"Deckora::TrelkinR3MK2", 79, eWord},
        {"Deckora::TrelkinR5", 70, eListed},  {"Deckora::TrelkinR5MK2", 143, eWord},
        {"Deckora::TrelkinR6", 121, ePrefix}, {"Deckora::TrelkinR9", 158, eWord},
        {"Deckora::TrelkinK2", 44, eListed},  {"Deckora::TrelkinK2MK2", 56, eWord},
        {"Deckora::TrelkinM3", 20, eWord},    {"Deckora::TrelkinM4", 53, eListed},
    };
    // Adds up what the library reports, not the counts in the table above. The rows themselves
    // also sum to 903, so a changed row needs a changed total.
    std::size_t total = 0;
    for (const auto& m : models)
    {
        const ControlNameModel* model = findModel(m.strNamespace);
        ASSERT_NE(model, nullptr) << m.strNamespace;
        EXPECT_EQ(model->nCount, m.nCount) << m.strNamespace;
        total += model->nCount;
        for (std::size_t i = 0; i < model->nCount; ++i)
        {
            const ControlNameEntry& e = model->pEntries[i];
            const std::string text = e.strText;
            EXPECT_GE(text.size(), 3u) << e.strIdentifier;
            EXPECT_LE(text.size(), 21u) << e.strIdentifier;
            if (m.eValueRule == eWord)
            {
                EXPECT_EQ(text, byWordRule(e.strIdentifier)) << m.strNamespace << "::" << e.strIdentifier;
            }
            else if (m.eValueRule == ePrefix)
            {
                EXPECT_EQ(text, byPrefixRule(e.strIdentifier)) << m.strNamespace << "::" << e.strIdentifier;
            }
        }
    }
    EXPECT_EQ(total, 903u);

    // The rules' own examples, through the constants themselves.
    EXPECT_STREQ(Deckora::TrelkinK2MK2::BUTTON_FX1B_LEFT_ID, "ButtonFx1bLeft");
    EXPECT_STREQ(Deckora::TrelkinK2MK2::LEDCHAIN_7_SEGMENT_LEFT_ID, "Ledchain7SegmentLeft");
    EXPECT_STREQ(Deckora::TrelkinM3::POTI_CUE_MIX_ID, "PotiCueMix");
    EXPECT_STREQ(Deckora::TrelkinR9::KNB_XF_CURVEF2_ID, "KnbXfCurvef2");
    EXPECT_STREQ(Deckora::TrelkinR6::POTI_FX_1_LEFT_ID, "KnbFX1Left");
    EXPECT_STREQ(Deckora::TrelkinR6::BUTTON_TOUCHSTRIP_LEFT_ID, "BtnTSLeft");
    EXPECT_STREQ(Deckora::TrelkinR6::TOUCHSTRIP_LEFT_ID, "TstTSLeft");
    EXPECT_STREQ(Deckora::TrelkinR6::FADER_XFADER_ID, "FadXFader");
    EXPECT_STREQ(Deckora::TrelkinR6::BUTTON_Q_ID, "BtnQ");
    EXPECT_STREQ(Deckora::TrelkinR6::TOUCH_LOOP_RIGHT_ID, "CapLoopRight");
}

TEST(DeckoraControlNamesTest, NamesWithBlanksSlashesAndAnglesSurviveAWriteAndARead)
{
    const char* names[] = {Deckora::TrelkinK2::BUTTON_DECK_A3_ID, Deckora::TrelkinK2::BUTTON_DECK_B4_ID,
                           Deckora::TrelkinR3::KNOB_FX1_K0_ID, Deckora::TrelkinR5::KNOB_MXS_K0_ID};
    // Called twice: one page gets the numbers and is written, the other is built alike but never
    // told them. The numbers 60 to 63 found on the second page therefore come from the text.
    auto makePage = [&names]
    {
        auto page = std::make_unique<AssignmentMap>("page", 0);
        unsigned index = 0;
        for (const char* name : names)
            page->addAssignment(new Assignment(IAssignment::eButton, name),
                                makeControlId(ControlIdType::Switch, index++), 0, true);
        return page;
    };
    auto written = makePage();
    unsigned char number = 60;
    for (const char* name : names)
        written->getAssignmentByName(name)->setMidiID(number++);
    pugi::xml_document doc;
    written->write(doc, false);
    std::ostringstream text;
    doc.save(text);
    // A bare "<" inside a value is not well-formed XML, so the name must appear escaped in the
    // text. The parser below has to turn it back, or the name would no longer match its
    // assignment.
    EXPECT_NE(text.str().find("Left &lt; Beat"), std::string::npos) << text.str();

    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(text.str().c_str()));
    auto read = makePage();
    ASSERT_TRUE(read->read(parsed.child("page"), false));
    // The first loop left the counter at 64; both loops must start from the same number to pair
    // names and numbers alike.
    number = 60;
    for (const char* name : names)
        EXPECT_EQ(read->getAssignmentByName(name)->getMidiID(), number++) << name;
}

// The rows sit on both sides of each limit: 0.25 is still LOW and 0.26 MED, 0.74 still MED and
// 0.75 HIGH. Values outside 0 to 1 take the label of the nearer end. NaN compares false with every
// number, so its row pins down that it ends at LOW.
TEST(DeckoraDisplayStaticsTest, SensitivityLabels)
{
    const struct
    {
        float fSensitivity;
        const char* strLabel;
    } cases[] = {{0.0f, "LOW"},  {0.25f, "LOW"},
                 {0.5f, "MED"},  {0.75f, "HIGH"},
                 {1.0f, "HIGH"}, {-0.3f, "LOW"},
                 {1.7f, "HIGH"}, {0.26f, "MED"},
                 {0.74f, "MED"}, {std::numeric_limits<float>::quiet_NaN(), "LOW"}};
    for (const auto& c : cases)
    {
        // One index serves the label arrays of three models, so these must keep the same order.
        const unsigned index = Deckora::getSensitivityModeIndex(c.fSensitivity);
        EXPECT_EQ(Deckora::TrelkinV3::s_arrSensitivityModes[index], c.strLabel) << c.fSensitivity;
        EXPECT_EQ(Deckora::TrelkinR6::s_arrSensitivityModes[index], c.strLabel) << c.fSensitivity;
        EXPECT_EQ(Deckora::TrelkinR9::s_arrSensitivityModes[index], c.strLabel) << c.fSensitivity;
    }
}

TEST(DeckoraDisplayStaticsTest, LibrariesStartClosedAndCroppedTextsEndInOneFullStop)
{
    using VX::HWL2::Deckora::TrelkinR9::s_libFreeType;
    EXPECT_FALSE(Deckora::TrelkinV3::s_libFreeType.isInitialised());
    EXPECT_FALSE(Deckora::TrelkinR6::s_libFreeType.isInitialised());
    EXPECT_EQ(Deckora::TrelkinV3::s_uInstanceCount, 0u);
    EXPECT_NE(&Deckora::TrelkinV3::s_libFreeType, &Deckora::TrelkinR6::s_libFreeType);

    ASSERT_TRUE(s_libFreeType.init());
    {
        // The inner block makes the font and the stream end before deInit() closes the library
        // that the font was created with.
        VX::GP::FileStream stream;
        ASSERT_TRUE(stream.open(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(VX_HWL2_TEST_FONT_FILE)),
                                VX::GP::IStorage::eAccessRead, VX::GP::IStorage::eLockNone));
        VX::UIA::Font font;
        VX::UIA::Font::CreateData data;
        data.name = VX_HWL2_TEST_FONT_FILE;
        data.size = 12;
        data.freeType = &s_libFreeType;
        ASSERT_TRUE(font.create(stream, data));

        const std::string longText = "Filter Resonance Amount";
        // The width of the text's first ten characters: too narrow for the whole text, so cropping
        // has to happen.
        const int width = font.getStringWidth("Filter Res");
        const std::string cropped = Deckora::TrelkinR9::s_stringCropper.cropString(longText, font, width);
        // Two characters are needed before the last but one may be read below.
        ASSERT_GE(cropped.size(), 2u);
        EXPECT_EQ(cropped.back(), '.');
        EXPECT_NE(cropped[cropped.size() - 2], '.');
        EXPECT_LE(font.getStringWidth(cropped.c_str()), width);
        // Leaves out the final full stop and compares the rest with the start of the long text.
        // For a result like "Filter R." that would be the eight characters "Filter R".
        EXPECT_EQ(longText.compare(0, cropped.size() - 1, cropped, 0, cropped.size() - 1), 0);
        // A text that fits comes back unchanged, without a full stop.
        EXPECT_EQ(Deckora::TrelkinR9::s_stringCropper.cropString("Gain", font, width), "Gain");
    }
    s_libFreeType.deInit();
}

} // namespace

} // namespace DeckoraControlNamesTests

#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"

#include "../FamilyFreeType.h"

#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/StringCropper.h"

#include <algorithm>
#include <string>

namespace VX::HWL2::GrovelleHalvar
{

namespace
{

const DETAIL::FamilyFreeType s_aFamily{s_mutexFT, s_libFreeType, s_uInstanceCount};

UIA::Font::CreateData fontData(std::uint32_t resourceId, int size)
{
    UIA::Font::CreateData data;
    data.resourceId = resourceId;
    data.size = size;
    data.freeType = &s_libFreeType;
    return data;
}

} // namespace

DisplayDrawer::DisplayDrawer()
{
    for (UIA::Picture* picture : {&m_aLeft, &m_aRight, &m_aLeftShown, &m_aRightShown})
        picture->setSize(s_nWidth, s_nHeight);
    m_aLeftShown.clear(s_nBackground);
    m_aRightShown.clear(s_nBackground);
    s_aFamily.attach(
        [this](UIA::DETAIL::FreeType&)
        {
            m_aTextFont.create(fontData(18, 14));
            m_aValueFont.create(fontData(18, 24));
            m_aBoxFont.create(fontData(18, 20));
            m_aMCUFont.create(fontData(19, 14));
            // Image loading has its own lock (the resource lock); it runs here all the same, so that a
            // drawer's set-up is one step of the family.
            loadPNG(m_aButtonImage, 13001);
            m_aButtonImage.setHorzResizable(true);
            m_aButtonImage.setVertResizable(true);
            m_aButtonImage.setFixedTop(3);
            m_aButtonImage.setFixedBottom(3);
            m_aButtonImage.setFixedLeft(3);
            m_aButtonImage.setFixedRight(3);
            loadPNG(m_aMarkerImage, 13002);
            loadPNG(m_aCalibrationImage, 13003);
            m_aButtonImage.setAnimationOrientation(UIA::PictureProperties::eVertical);
            m_aButtonImage.setNumAnimations(6);
            m_aMarkerImage.setAnimationOrientation(UIA::PictureProperties::eVertical);
            m_aMarkerImage.setNumAnimations(2);
        });
}

DisplayDrawer::~DisplayDrawer()
{
    s_aFamily.detach(
        [this]
        {
            for (UIA::Font* font : {&m_aTextFont, &m_aValueFont, &m_aBoxFont, &m_aMCUFont})
                font->destroy();
            for (UIA::Picture* picture :
                 {&m_aButtonImage, &m_aMarkerImage, &m_aCalibrationImage, &m_aSpare1, &m_aSpare2})
                picture->setSize(0, 0, true);
        });
}

void DisplayDrawer::renderBackground(unsigned int split)
{
    const int top = int(std::min<unsigned int>(split, unsigned(s_nHeight)));
    for (UIA::Picture* picture : {&m_aLeft, &m_aRight})
    {
        picture->fillArea(0, 0, s_nWidth, top, s_nBlack);
        picture->fillArea(0, top, s_nWidth, s_nHeight - top, s_nBackground);
    }
}

void DisplayDrawer::renderText(UIA::Picture& picture, UIA::Font& font, const GP::Rect& rect, const char* text,
                               unsigned int colour, UIA::Font::eAlignment alignment)
{
    if (text == nullptr || *text == '\0')
        return;
    const std::string cropped = s_stringCropper.cropString(text, font, rect.getWidth());
    font.renderText(picture, rect, cropped.c_str(), colour, alignment);
}

void DisplayDrawer::drawTo(Interfaces::LCDDisplay& display, bool full)
{
    UIA::Picture* screens[] = {&m_aLeft, &m_aRight};
    UIA::Picture* shown[] = {&m_aLeftShown, &m_aRightShown};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        if (full)
        {
            shown[i]->copyArea(0, 0, s_nWidth, s_nHeight, *screens[i], 0, 0);
            display.drawDisplayEx(i, *screens[i], nullptr, nullptr);
            continue;
        }
        GP::Rect changed;
        if (!hasUpdateRect(*shown[i], *screens[i], changed, false))
            continue;
        display.drawDisplayEx(i, *screens[i], &changed, shown[i]);
        shown[i]->copyArea(changed.x1, changed.y1, changed.getWidth(), changed.getHeight(), *screens[i],
                           changed.x1, changed.y1);
    }
}

bool DisplayDrawer::screenShot(bool shown)
{
    UIA::Picture both;
    both.setSize(2 * s_nWidth, s_nHeight);
    both.copyArea(0, 0, s_nWidth, s_nHeight, shown ? m_aLeftShown : m_aLeft, 0, 0);
    both.copyArea(s_nWidth, 0, s_nWidth, s_nHeight, shown ? m_aRightShown : m_aRight, 0, 0);
    return saveScreenshotPicture(both, shown);
}

} // namespace VX::HWL2::GrovelleHalvar

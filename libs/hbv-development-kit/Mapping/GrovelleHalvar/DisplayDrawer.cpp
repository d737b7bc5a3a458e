/*
 * Owns the off-screen pictures, fonts and button images of a two-display drawer and sends finished
 * pictures to the LCD. The resources are made once, at construction or on first access through
 * res(), and the fonts use one FreeType library that the family's attach and detach manage.
 * Rendering goes into the left and right pictures. drawTo compares these with copies of what was
 * last sent and transfers the difference, so the copies must change in step with the display.
 */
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

// The data points at the shared FreeType library, so fonts made from it are created and destroyed
// inside the family's attach and detach callbacks.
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
    if (!getResourcesOnFirstUse())
        prepareResources();
}

DisplayDrawer::~DisplayDrawer()
{
    // Without made resources there was no attach to undo. The members are used directly below,
    // because res() could create everything just to destroy it.
    if (!m_bResourcesMade.load())
        return;
    tResources& res = m_aResources;
    s_aFamily.detach(
        [&res]
        {
            for (UIA::Font* font : {&res.m_aTextFont, &res.m_aValueFont, &res.m_aBoxFont, &res.m_aMCUFont})
                font->destroy();
            for (UIA::Picture* picture : {&res.m_aButtonImage, &res.m_aMarkerImage, &res.m_aCalibrationImage,
                                          &res.m_aSpare1, &res.m_aSpare2})
                picture->setSize(0, 0, true);
        });
}

// Concurrent first callers wait until one of them has finished makeResources. That function must
// not call res() itself, as it would enter the same call_once again.
DisplayDrawer::tResources& DisplayDrawer::res() const
{
    std::call_once(m_onceResources, [this] { makeResources(); });
    return m_aResources;
}

void DisplayDrawer::makeResources() const
{
    tResources& res = m_aResources;
    for (UIA::Picture* picture : {&res.m_aLeft, &res.m_aRight, &res.m_aLeftShown, &res.m_aRightShown})
        picture->setSize(s_nWidth, s_nHeight);
    // Gives drawTo a defined picture to compare with when the first update is not a full one.
    res.m_aLeftShown.clear(s_nBackground);
    res.m_aRightShown.clear(s_nBackground);
    s_aFamily.attach(
        [&res](UIA::DETAIL::FreeType&)
        {
            res.m_aTextFont.create(fontData(18, 14));
            res.m_aValueFont.create(fontData(18, 24));
            res.m_aBoxFont.create(fontData(18, 20));
            res.m_aMCUFont.create(fontData(19, 14));
            // Image loading has its own lock (the resource lock); it runs here all the same, so that a
            // drawer's set-up is one step of the family.
            loadPNG(res.m_aButtonImage, 13001);
            res.m_aButtonImage.setHorzResizable(true);
            res.m_aButtonImage.setVertResizable(true);
            // Three pixels on each side stay unstretched, so borders and corners keep their shape
            // at any button size.
            res.m_aButtonImage.setFixedTop(3);
            res.m_aButtonImage.setFixedBottom(3);
            res.m_aButtonImage.setFixedLeft(3);
            res.m_aButtonImage.setFixedRight(3);
            loadPNG(res.m_aMarkerImage, 13002);
            loadPNG(res.m_aCalibrationImage, 13003);
            res.m_aButtonImage.setAnimationOrientation(UIA::PictureProperties::eVertical);
            // Six stacked frames match the eFrame values 0 to 5 of the rendering code.
            res.m_aButtonImage.setNumAnimations(6);
            res.m_aMarkerImage.setAnimationOrientation(UIA::PictureProperties::eVertical);
            res.m_aMarkerImage.setNumAnimations(2);
        });
    // Set last, so an exception during set-up leaves the destructor nothing to detach.
    m_bResourcesMade.store(true);
}

void DisplayDrawer::renderBackground(unsigned int split)
{
    // Limited before the cast, so the second fill cannot get a negative height. A split of 0 gives
    // plain background, one at or above the height all black.
    const int top = int(std::min<unsigned int>(split, unsigned(s_nHeight)));
    for (UIA::Picture* picture : {&res().m_aLeft, &res().m_aRight})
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
    UIA::Picture* screens[] = {&res().m_aLeft, &res().m_aRight};
    UIA::Picture* shown[] = {&res().m_aLeftShown, &res().m_aRightShown};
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
        // The shown picture still holds the old content during this call and is brought up to date
        // afterwards. Copying first would make both pictures equal inside the changed area.
        display.drawDisplayEx(i, *screens[i], &changed, shown[i]);
        shown[i]->copyArea(changed.x1, changed.y1, changed.getWidth(), changed.getHeight(), *screens[i],
                           changed.x1, changed.y1);
    }
}

// Joins both displays side by side, taken from the last sent pictures or from those being drawn.
bool DisplayDrawer::screenShot(bool shown)
{
    UIA::Picture both;
    both.setSize(2 * s_nWidth, s_nHeight);
    both.copyArea(0, 0, s_nWidth, s_nHeight, shown ? res().m_aLeftShown : res().m_aLeft, 0, 0);
    both.copyArea(s_nWidth, 0, s_nWidth, s_nHeight, shown ? res().m_aRightShown : res().m_aRight, 0, 0);
    return saveScreenshotPicture(both, shown);
}

} // namespace VX::HWL2::GrovelleHalvar

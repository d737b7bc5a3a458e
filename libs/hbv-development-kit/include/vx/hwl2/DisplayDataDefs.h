#pragma once

#include "vx/gp/FileName.h"
#include "vx/gp/Rect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2::Display
{

/// Screenshots of device displays are taken only while this is set ("ScreenshotActive").
extern std::atomic<bool> s_bScreenShotsEnabled;
/// Folder for screenshots ("ScreenshotSaveLocation"): empty or an existing folder. Guarded by
/// `s_mtxScreenShotSettings`, since the drawing threads read it while a map handler reads the preferences.
extern GP::FileName s_fnScreenShotDirectory;
extern std::mutex s_mtxScreenShotSettings;
/// Serialises the loading of bitmap resources, which the drawers of several controllers do from their
/// own threads.
extern std::mutex s_resourceAccess;

/// The toolbox of everything that draws the on-device screens: the scrollable text lists of the template,
/// page and instance screens, bar lengths of MIDI values, the changed rectangle between two frames,
/// screenshots of the displays and bitmap resources. No data of its own; an empty base of the screen
/// threads and display drawers.
class DataDefs
{
public:
    static constexpr std::size_t kTextSize = 300;
    static constexpr std::size_t kMaxTextLength = kTextSize - 1;
    static constexpr std::uint32_t kMaxListRows = 99;

    /// A zero-terminated text of at most 299 characters, held inline.
    using tText = char[kTextSize];

    /// A fixed-size list of text rows with a highlighted row and a visible window of rows; plain data.
    struct List
    {
        List();

        /// Empties every row and sets the count to 0; the other fields stay.
        void clearList();
        /// Appends a row (cut after 299 bytes); false when all 99 rows are in use.
        bool pushBack(const std::string& text);
        /// Moves the highlight by `delta` times the step scale, clamping or wrapping at the ends, and keeps
        /// one neighbour of the new row visible on the side it moves to; true when the row changed.
        bool highlight(float delta);
        /// Moves the highlight by whole rows.
        bool highlightInt(int rows);

        tText m_aRows[kMaxListRows];
        std::uint32_t m_nCount = 0;
        /// Row of the item in effect (current template, page or instance).
        std::uint32_t m_nCurrent = 0;
        std::uint32_t m_nFirstVisible = 0;
        std::uint32_t m_nHighlighted = 0;
        std::uint32_t m_nVisibleRows = 5;
        /// Rows moved per unit of input.
        float m_fStepScale = 5.2f;
        /// Fractional highlight position; the highlighted row is this value rounded.
        float m_fPosition = 0.0f;
        bool m_bWrap = false;
    };

    /// The client instances that the instance-selection mode offers on a device screen: a name and a value
    /// (the client's id) per row, with the highlight and selection of a list. Used by the service only.
    struct InstanceList : List
    {
        InstanceList() { clearList(); }

        /// Sets the count and every value to 0 and empties every row; the other list fields stay.
        void clearList();
        /// Appends `value` with `name` (cut after 299 bytes); false when all 99 rows are in use.
        bool pushBack(unsigned int value, const std::string& name);

        std::uint32_t m_aValues[kMaxListRows];
    };

    DataDefs() = default;
    virtual ~DataDefs() = default;

    /// Copies at most 299 bytes of `text` into `target` and terminates it.
    static void copyText(tText& target, const std::string& text);
    static void copyText(tText& target, const char* text);

    /// Bar length of a 0..127 value: value / 3 one-sided (0..42); centred -22..-2 below 63, 0 for 63
    /// and 64, 0..20 from 65 up.
    static int getBarValueForMidi(int value, bool bipolar);

    /// The box (right and bottom exclusive) of all pixels in which the pictures differ; with `copy` the
    /// differing pixels of `next` are copied into `shown`. True when any pixel differs.
    static bool hasUpdateRect(UIA::Picture& shown, const UIA::Picture& next, GP::Rect& rect, bool copy);

    /// Reads the screenshot preferences of the editor's preference domain; a domain that cannot be
    /// opened leaves the settings as they are.
    static void readRegistryOptions();
    /// Applies screenshot settings as read from the preferences: the switch, and the folder when it is
    /// a non-empty path of an existing folder (cleared otherwise).
    static void applyScreenshotOptions(bool active, const std::string& saveLocation);
    static bool areScreenshotsEnabled();
    /// The configured folder when it exists, else the user's desktop folder. False when there is none.
    static bool getScreenshotFolder(GP::FileName& folder);

    /// Writes the picture as "screenshot.tga" ("screenshotold.tga" for the frame shown before), or the
    /// first free name of the sequence screenshot-1.tga, screenshot-2.tga, ..., into the screenshot
    /// folder. A screenshot that cannot be written is traced and answered with false.
    static bool saveScreenshotPicture(UIA::Picture& picture, bool previous);
    static bool saveScreenshotPictureToFolder(const GP::FileName& folder, UIA::Picture& picture,
                                              bool previous);

    /// Decodes the application's PNG resource into the picture; false when it is missing or undecodable.
    static bool loadPNG(UIA::Picture& picture, unsigned int resourceId);

    /// Whether the display drawers made from now on make their fonts and pictures on first use instead
    /// of when they are made. The editor asks for it at its start: it makes a drawer with each model's
    /// map handler, and most of them never meet their device. Off unless asked for; any thread.
    static void setResourcesOnFirstUse(bool onFirstUse);
    static bool getResourcesOnFirstUse();
};

} // namespace VX::HWL2::Display

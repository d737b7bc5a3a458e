#pragma once

#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/IMapReadWriteAccess.h"
#include "vx/hwl2/LEDInfo.h"
#include "vx/hwl2/MapProperty.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace VX::HWL2
{

/// What a page-set button of a model does, as the per-model handler describes it.
struct PageSetNavigation
{
    enum eAction : std::uint32_t
    {
        eActionSelectPage = 1,       ///< select page m_nPage of m_nPageSet
        eActionNextPage = 2,         ///< next page of m_nPageSet
        eActionPreviousPage = 3,     ///< previous page of m_nPageSet
        eActionNone = 4,             ///< the button maps like any other
        eActionNextTemplate = 5,     ///< next template
        eActionPreviousTemplate = 6, ///< previous template
    };

    std::uint32_t m_nReserved = 0;
    unsigned m_nPageSet = 0;
    unsigned m_nPage = 0;
    std::uint32_t m_eAction = 0;
    std::uint8_t m_nColor = 0; ///< the button's LED colour
};

/// Navigation with the hardware: shift and deck buttons registered per device section select one of
/// the first four pages of the section's first page set (page = deck x 2 + shift); page-set buttons
/// select, step through pages or templates. What navigation consumes is taken out of the event batch
/// before mapping.
///
/// The state setters and getters take no lock (the states are atomic: they change on the event thread
/// and are reset by edits); `handlePageSetNavigation` and `updateCurPage` take the write lock and so
/// must never be called with it held.
class IMapDeviceNavigationSupport : public IMapReadWriteAccess, public IMapTemplatePropertiesSupport
{
public:
    /// A shift ('MpSm') or deck ('MpDs') button of a device section.
    struct RegistrationInfo
    {
        RegistrationInfo(std::uint32_t property, unsigned controlIndex)
            : m_eProperty(property), m_nControlIndex(controlIndex)
        {
        }

        std::uint32_t m_eProperty;
        unsigned m_nControlIndex; ///< switch index without type bits
        mutable std::atomic<bool> m_bPressed{false};

        friend bool operator<(const RegistrationInfo& a, const RegistrationInfo& b)
        {
            return a.m_eProperty < b.m_eProperty;
        }
    };

    // --- template and page stepping (the template operations of the handler supply them) ---

    virtual void selectTemplate(unsigned long index, bool notify) = 0;
    virtual void selectPreviousTemplate(bool notify) = 0;
    virtual void selectNextTemplate(bool notify) = 0;
    virtual void selectPreviousPage(unsigned set, bool notify) = 0;
    virtual void selectNextPage(unsigned set, bool notify) = 0;
    virtual bool getPagesOfTypeEnabled(unsigned set) const = 0;
    virtual void setPagesOfTypeEnabled(unsigned set, bool enabled) = 0;

    // --- hooks of per-model handlers (nothing consumed in the base) ---

    virtual bool isCapacitiveTouch(unsigned switchIndex) const;
    /// True when the switch event is consumed by navigation.
    virtual bool handleNavigationSwitch(unsigned controlIndex, bool pressed);
    virtual bool handleNavigationPoti(unsigned controlIndex, float value);
    virtual bool handleNavigationEncoder(unsigned controlIndex, int delta);
    virtual bool handleNavigationPad(unsigned controlIndex, ePadEventType type);
    /// Selects `page` of `pageSet` in device section 0 under the write lock; false when pages of that set
    /// are disabled.
    virtual bool handlePageSetNavigation(unsigned pageSet, unsigned page);
    /// Describes a page-set button; false (none) in the base.
    virtual bool getElementPageSetNavigationInfos(ControlType type, unsigned controlIndex,
                                                  PageSetNavigation& info) const;

    // --- shift and deck states ---

    virtual bool isShiftPressed(unsigned section) const;
    virtual void setShiftPressed(unsigned section, bool pressed);
    virtual void resetShiftState();
    virtual bool isDeckPressed(unsigned section) const;
    virtual void setDeckPressed(unsigned section, bool pressed);
    virtual void resetDeckState();
    /// Stores the deck bits of all sections ('MpDs', ascending sections, one bit each) in the template.
    virtual void updateDeckState();
    /// Clears the shift states in momentary shift mode, then re-selects the pages.
    virtual void resetNavigationState();
    /// deck x 2 + shift, 0 to 3.
    virtual unsigned getPageIndexFromNavigationState(unsigned section) const;
    virtual void updateShiftDeckStatesFromPageIndex(unsigned section, unsigned long pageIndex);
    /// Makes the navigation state's page of the set current (the first page when that index is beyond
    /// the set). No lock, no notification.
    virtual void updatePageSetIndexOfDeviceSection(ControllerMap* map, unsigned section, unsigned pageSet);
    virtual void updatePageMappingState() = 0;

    /// Adds a shift ('MpSm') or deck ('MpDs') button to a section unless the section has one already.
    void registerControlForMode(unsigned section, unsigned controlIndex, std::uint32_t property);

protected:
    /// The registration of a section for a property; null when there is none.
    const RegistrationInfo* findRegistration(unsigned section, std::uint32_t property) const;
    bool hasSeveralSectionRegistrations() const { return m_mapRegistrations.size() > 1; }
    /// Whether the current template is in momentary shift mode (supports 'MpSm' and it is 0). No lock.
    bool isMomentaryShiftMode() const;
    void resetStates(std::uint32_t property);
    void setState(unsigned section, std::uint32_t property, bool pressed);

    /// Section to its buttons; built by the per-model constructor, only the states change afterwards.
    std::map<unsigned, std::set<RegistrationInfo>> m_mapRegistrations;
    /// The switch indices of all those buttons: every switch event asks whether it is one.
    std::vector<unsigned> m_vecModeControls;
    /// The last control reported enabled by event processing.
    std::atomic<unsigned> m_nLastProcessedControl{0};
    /// The last control reported as operated; written under the write lock.
    unsigned m_nLastTouchedControl = kNoControl;
};

} // namespace VX::HWL2

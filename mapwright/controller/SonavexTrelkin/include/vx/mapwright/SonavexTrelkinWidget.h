#pragma once

#include "vx/mapwright/IGuiSectionSupport.h"

#include <array>
#include <memory>

namespace VX
{

namespace TWL
{
class Button;
class Label;
class TextEdit;
} // namespace TWL

class SonavexTrelkinKeybedWidget;
class SonavexTrelkinMappingWidget;
class SonavexTrelkinModelBase;

/// The picture of the Sonavex Trelkin L keyboards: the mapping panel with the assignable controls and the
/// knob-page menu, the keybed with the key zones, and a footer with the name of the selected key zones
/// and "Add", which appends a zone. It also lays the "New Features" notice over itself, at most once per
/// attachment, when a keyboard with firmware older than 69 is attached, unless the user asked not to see
/// it again ("SonavexTrelkinNotifyFWUpdate" in the per-user preferences). Main thread only; the model
/// outlives the picture.
class SonavexTrelkinWidget : public IGuiSingleSectionSupport
{
public:
    /// The per-user preference that, set and not 0, keeps the firmware notice away.
    static constexpr const char* s_szNotifyFWUpdateKey = "SonavexTrelkinNotifyFWUpdate";
    /// The newest firmware that still gets the notice.
    static constexpr unsigned s_nLastFirmwareToUpdate = 68;

    /// `model` must be a `SonavexTrelkinModelBase`.
    explicit SonavexTrelkinWidget(Model* model);
    ~SonavexTrelkinWidget() override;

    /// "Add" follows the number of zones, the name edit the zone selection; inside a window, the firmware
    /// check; then the framework's notification and overlay placement.
    void onChildsAligned() override;
    /// False: the labels always show.
    bool supportsLabelVisibility(const std::string& name) const override;
    /// Available: the firmware check; gone: the notice closes and may show again at the next attachment.
    void onDeviceStatusChanged() override;
    Model* getModel() const override;
    /// The controls, then the key zones on the keybed ("keyzone:<index>"): a zone is selected alone, as a
    /// press on it selects it.
    void collectKeyTargets(std::vector<tKeyTarget>& targets) const override;

    /// The name edit shows the selected zones' name ("..." for several names) and is enabled, with
    /// "selected" = "true", only while zones are selected.
    void updateKeyZoneLabel();
    /// Shows the firmware notice when it is due.
    void checkIfFWRevisionNeedsUpdate();

    const std::shared_ptr<SonavexTrelkinMappingWidget>& getMappingWidget() const { return m_pMappingWidget; }
    const std::shared_ptr<SonavexTrelkinKeybedWidget>& getKeybedWidget() const { return m_pKeybedWidget; }
    const std::shared_ptr<TWL::TextEdit>& getKeyZoneNameEdit() const { return m_pKeyZoneNameEdit; }
    const std::shared_ptr<TWL::Button>& getInsertKeyZoneButton() const { return m_pInsertKeyZoneButton; }

private:
    void setupFooter();

    std::shared_ptr<SonavexTrelkinMappingWidget> m_pMappingWidget;
    std::shared_ptr<SonavexTrelkinKeybedWidget> m_pKeybedWidget;
    std::shared_ptr<TWL::Bar> m_pFooterPanel;
    /// The footer's four sections, left to right: the key zone's name in the second, "Add" in the third.
    std::array<std::shared_ptr<TWL::Bar>, 4> m_aFooterSections;
    std::shared_ptr<TWL::Label> m_pKeyZoneNameLabel;
    std::shared_ptr<TWL::TextEdit> m_pKeyZoneNameEdit;
    std::shared_ptr<TWL::Button> m_pInsertKeyZoneButton;
    SonavexTrelkinModelBase* m_pModel;
    /// The notice was laid over the picture since the keyboard was last found attached.
    bool m_bNoticeShown = false;
    /// The device was there when the picture was built: the first layout in a window checks at once.
    bool m_bCheckFirmwareOnFirstLayout = false;
};

} // namespace VX

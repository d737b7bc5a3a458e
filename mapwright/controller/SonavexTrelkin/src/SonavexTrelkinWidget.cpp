/*
 * Builds a mapping panel, a keybed panel and a three-part footer, which share one model pointer
 * that may be null. Footer input goes straight to the model, while a layout pass reads the zone
 * count and selected name back into the footer. Layout passes also drive the firmware notice: once
 * the widget has a pane, they run either the pending first check or the normal device status
 * handling. A flag limits the notice to one showing for as long as the device stays available.
 */
#include "vx/mapwright/SonavexTrelkinWidget.h"

#include "vx/gp/Registry.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/SonavexTrelkinKeybedWidget.h"
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"
#include "vx/mapwright/SonavexTrelkinMappingWidget.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/External.h"

#include <set>
#include <string>
#include <vector>

namespace VX
{

namespace
{

/// The most key zones a keyboard template holds.
constexpr std::size_t s_nMaxKeyZones = 16;

constexpr const char* s_szSelectedAttribute = "selected";

/// The page of the keyboards' firmware updates on the maker's site.
constexpr const char* s_szFirmwareUpdateURL = "https://www.velmora.com/support/sonavex-trelkin-l/firmware";

const std::vector<std::string>& noticeBody()
{
    static const std::vector<std::string> s_vecBody{
        "In Mapwright you have access to new features for SONAVEX TRELKIN L. To enable these, you have to "
        "update the firmware on your SONAVEX TRELKIN L hardware.",
        "Please download the Flashwell for the Sonavex Trelkin L-Series from the VX website and follow the "
        "indicated steps."};
    return s_vecBody;
}

bool isNoticeSwitchedOff()
{
    // A registry that isn't initialised or a failed read counts as "not switched off", so the
    // notice can still appear. A stored 0 does the same; only a nonzero value silences it.
    int value = 0;
    return GP::Registry::isInitialized() &&
           GP::Registry::get(SonavexTrelkinWidget::s_szNotifyFWUpdateKey, 0, value, GP::Registry::eGetUser) &&
           value != 0;
}

} // namespace

SonavexTrelkinWidget::SonavexTrelkinWidget(Model* model)
    : IGuiSingleSectionSupport(model), m_pModel(dynamic_cast<SonavexTrelkinModelBase*>(model))
{
    // The cast gives null for a model of another type, so every later use of the pointer tests it
    // first. The firmware check is only noted here and waits for a layout pass that finds a pane.
    m_bCheckFirmwareOnFirstLayout = m_pModel != nullptr && m_pModel->isDeviceAvailable();
    style(TWL::eAlignTopToBottom, "Group");
    m_pMappingWidget = std::make_shared<SonavexTrelkinMappingWidget>(*this, m_pModel);
    insertChild(m_pMappingWidget, "MappingPanel");
    m_pMappingWidget->setVisible(true);
    m_pMappingWidget->setActive(true);
    m_pKeybedWidget = std::make_shared<SonavexTrelkinKeybedWidget>(*this, m_pModel);
    insertChild(m_pKeybedWidget, "KeybedPanel");
    insertBoxDraggerOnLayer(m_pMappingWidget);
    setupFooter();
}

SonavexTrelkinWidget::~SonavexTrelkinWidget()
{
    // Releases this object's references in reverse order of creation: footer contents before their
    // sections, the sections before the panel that holds them.
    m_pInsertKeyZoneButton.reset();
    m_pKeyZoneNameEdit.reset();
    m_pKeyZoneNameLabel.reset();
    for (auto section = m_aFooterSections.rbegin(); section != m_aFooterSections.rend(); ++section)
        section->reset();
    m_pFooterPanel.reset();
    m_pKeybedWidget.reset();
    m_pMappingWidget.reset();
}

void SonavexTrelkinWidget::setupFooter()
{
    auto bar = [](TWL::Widget& parent, std::shared_ptr<TWL::Bar>& member, const char* name)
    {
        member = std::make_shared<TWL::Bar>();
        parent.insertChild(member, name);
        member->style(TWL::eAlignLeftToRight, name);
    };
    bar(*this, m_pFooterPanel, "FooterPanel");
    // Names count from 1 while indexes count from 0: index 1, which takes the label and edit
    // below, is "FooterPanelSection2", and index 2, which takes the button, is
    // "FooterPanelSection3".
    for (std::size_t section = 0; section < m_aFooterSections.size(); ++section)
    {
        const std::string name = "FooterPanelSection" + std::to_string(section + 1);
        bar(*m_pFooterPanel, m_aFooterSections[section], name.c_str());
    }

    m_pKeyZoneNameLabel = std::make_shared<TWL::Label>();
    m_aFooterSections[1]->insertChild(m_pKeyZoneNameLabel, "KeyZoneNameLabel");
    m_pKeyZoneNameLabel->style("Key Zone", "KeyZoneNameLabel");

    m_pKeyZoneNameEdit = std::make_shared<TWL::TextEdit>();
    m_aFooterSections[1]->insertChild(m_pKeyZoneNameEdit, "KeyZoneNameEdit");
    m_pKeyZoneNameEdit->style("", "KeyZoneNameEdit", true);
    // Reloads the stored name as editing starts, so the user doesn't begin from text left by an
    // earlier selection.
    m_pKeyZoneNameEdit->connect<TWL::TextEdit::eSignalStarted>([this]() { updateKeyZoneLabel(); });
    m_pKeyZoneNameEdit->connect<TWL::TextEdit::eSignalCommitted>(
        [this](const std::string& text)
        {
            if (m_pModel != nullptr)
                m_pModel->setSelectedKeyZoneLabel(text);
        });
    // After a commit: the edit shows the stored name again, the old one when the model refused the text.
    m_pKeyZoneNameEdit->connect<TWL::TextEdit::eSignalEnded>([this]() { updateKeyZoneLabel(); });

    m_pInsertKeyZoneButton = std::make_shared<TWL::Button>();
    m_aFooterSections[2]->insertChild(m_pInsertKeyZoneButton, "InsertKeyZoneButton");
    m_pInsertKeyZoneButton->style("Add", "InsertKeyZoneButton");
    // A key of the picture that takes its presses itself, as the picture's other keys mark theirs.
    m_pInsertKeyZoneButton->setAttribute("mouseInput", "true");
    // The slot doesn't test the zone limit; the button's enabled state, set in onChildsAligned,
    // keeps clicks within it.
    m_pInsertKeyZoneButton->connect<TWL::Button::eSignalClick>(
        [this](const TWL::Button::tSignalData*)
        {
            if (m_pModel != nullptr)
                m_pModel->appendKeyZone();
        });
}

void SonavexTrelkinWidget::updateKeyZoneLabel()
{
    if (m_pModel == nullptr)
        return;
    // Selected zones whose names differ have no single value to show, so the edit displays "..."
    // instead.
    const Multiple<std::string> label = m_pModel->getSelectedKeyZoneLabel();
    m_pKeyZoneNameEdit->setText(label.hasSeveralValues() ? std::string("...") : label.getValue(), false);
    const bool selected = m_pModel->getNumSelectedKeyZones() > 0;
    m_pKeyZoneNameEdit->setEnabled(selected);
    m_pKeyZoneNameEdit->setAttribute(s_szSelectedAttribute, selected ? "true" : "false");
}

void SonavexTrelkinWidget::onChildsAligned()
{
    if (m_pModel != nullptr)
    {
        // With 15 zones the button is enabled and one more can be added; with 16 it is disabled.
        m_pInsertKeyZoneButton->setEnabled(m_pModel->getMapHandler().getKeyZones().size() < s_nMaxKeyZones);
        // A layout while the user types (a window resize, the notice) keeps the typed text.
        if (getPane() == nullptr || getPane()->getInputWidget() != m_pKeyZoneNameEdit.get())
            updateKeyZoneLabel();
        if (getPane() != nullptr)
        {
            if (m_bCheckFirmwareOnFirstLayout)
            {
                // Cleared before the check so that it runs once from here; later passes take the
                // other branch, which also handles a device that has gone.
                m_bCheckFirmwareOnFirstLayout = false;
                checkIfFWRevisionNeedsUpdate();
            }
            else
                onDeviceStatusChanged();
        }
    }
    IGuiSingleSectionSupport::onChildsAligned();
}

bool SonavexTrelkinWidget::supportsLabelVisibility(const std::string&) const
{
    return false;
}

Model* SonavexTrelkinWidget::getModel() const
{
    return IGuiSingleSectionSupport::getModel();
}

void SonavexTrelkinWidget::collectKeyTargets(std::vector<tKeyTarget>& targets) const
{
    IGuiSingleSectionSupport::collectKeyTargets(targets);
    const std::shared_ptr<SonavexTrelkinKeyboardWidget> keys =
        m_pKeybedWidget ? m_pKeybedWidget->getKeyboardWidget() : nullptr;
    // Zones are offered only while the keyboard is active and visible; the base class's targets
    // stay in the list either way.
    if (!keys || m_pModel == nullptr || !keys->isActive() || !keys->isVisible())
        return;
    const std::set<std::size_t> selected = m_pModel->getSelectedKeyZoneIndexes();
    // Finds where the keyboard's top left corner lies in the window, undoing its origin offset.
    // Zone rectangles are then shifted by it: a corner x of 100 and a zone from 10 to 30 give a
    // target from 110 to 130.
    const GP::Point corner =
        keys->getTranslatedLocalToWindow(GP::Point{-keys->getOrigin().x, -keys->getOrigin().y});
    // A target may outlive the keyboard, so its callback holds a weak reference: it neither keeps
    // the widget alive nor touches a destroyed one.
    const std::weak_ptr<SonavexTrelkinKeyboardWidget> weak = keys;
    for (std::size_t zone = 0; zone < keys->getKeyZones().size(); ++zone)
    {
        const GP::Rect rect = keys->getKeyZoneRect(zone);
        // Skipping an empty zone doesn't renumber the rest: if zone 1 is empty, the next target is
        // still "keyzone:2" and selects zone 2.
        if (rect.isEmpty())
            continue;
        targets.push_back(tKeyTarget{
            "keyzone:" + std::to_string(zone),
            GP::Rect{corner.x + rect.x1, corner.y + rect.y1, corner.x + rect.x2, corner.y + rect.y2},
            selected.count(zone) != 0,
            [weak, zone]
            {
                if (const auto editor = weak.lock())
                    editor->setSingleZoneSelection(zone);
            }});
    }
}

void SonavexTrelkinWidget::onDeviceStatusChanged()
{
    if (m_pModel != nullptr && m_pModel->isDeviceAvailable())
    {
        checkIfFWRevisionNeedsUpdate();
        return;
    }
    // Without a device the notice has no subject; clearing the flag as well lets it appear again
    // when a device returns.
    closeMessageOverlay();
    m_bNoticeShown = false;
}

void SonavexTrelkinWidget::checkIfFWRevisionNeedsUpdate()
{
    // Layout passes call this repeatedly, so the shown flag is what stops a notice the user has
    // closed from reopening at the next layout.
    if (m_pModel == nullptr || isMessageOverlayShowing() || m_bNoticeShown || isNoticeSwitchedOff())
        return;
    // The unknown version (-1) is the largest unsigned number: it never gets the notice.
    if (static_cast<unsigned>(m_pModel->getFirmwareVersion()) > s_nLastFirmwareToUpdate)
        return;
    closeMessageOverlay();
    auto overlay = std::make_shared<IModalOverlay>();
    overlay->setTitleText("New Features");
    overlay->setBodyText(noticeBody());
    overlay->addButton(
        "Download", [](int) { UIA::External::openURL(s_szFirmwareUpdateURL); }, true);
    overlay->addButton("Close", IModalOverlay::tButtonCallback(), true);
    // Return closes: opening the download page is a choice of its own.
    overlay->setDefaultButton("Close");
    overlay->addButton(
        IModalOverlay::s_strDontShowAgain,
        [](int checked)
        {
            // Stores the state per user under the key isNoticeSwitchedOff reads, so a nonzero
            // state suppresses later notices and 0 allows them again.
            if (GP::Registry::isInitialized())
                GP::Registry::set(s_szNotifyFWUpdateKey, checked, GP::Registry::eSetUser);
        },
        true);
    // Set before the overlay is shown, so any check that runs during the showing returns early.
    m_bNoticeShown = true;
    showMessageOverlay(overlay);
}

} // namespace VX

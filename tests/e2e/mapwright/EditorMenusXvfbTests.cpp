// The editor's menu bar as GTK shows it, under Xvfb with the service on virtual devices: every item of File,
// Edit, View and Help is chosen through the menu (the menu opens, the application makes it anew and says
// which items can act, the item is activated) and the effect a user sees is checked; the shortcuts Ctrl+,
// Ctrl+O and Ctrl+Q go through the window's keys. Through the menu the preferences open on the plugged
// deck's page, whose jog wheel wizard starts and is cancelled, and a controller that is not plugged is
// shown with its picture. No GTK critical may be logged on the way. Built where the build makes the editor
// program, whose resource folder (skin and fonts) the window reads.
#include "DrawnText.h"
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/ICalibrationDialog.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ListBar.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PageList.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/LayoutAudit.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/Lib.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/Lib.h"
#include "vx/uia/Picture.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Pasteboard.h"
#include "vx/uia/backend/StatusItem.h"
#include "vx/uia/testing/GLibLogCatcher.h"
#include "vx/uia/testing/PngEncoder.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorMenusXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using Names = std::vector<std::string>;
using VX::GP::Testing::waitUntil;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::runProgram;
namespace UIA = VX::UIA;

/// The R3's panel rows: effect knobs, EQs, vertical faders, crossfader, then the left wheel's button.
constexpr std::size_t s_nLeftWheelButton = 4;
// The wizard's window is looked up on the screen by this title twice: to see it open, and after
// CANCEL to see it gone.
const char* const s_szWizardTitle = "Left Jog Wheel Calibration";

using namespace EditorGtkDriving;

// Shared by the two tests: the screenshots are saved through it, and the modal visits ask the same
// object whether the screen is new and settled before they act.
ScreenWatch s_aScreen("editor-menus");

bool saveScreenshot(const std::string& name)
{
    return s_aScreen.save(name);
}

// --- the editor ---

using InProcessEditor::EditorApp;

// Adds nothing to its base; it gives the tests below their suite name, while the service they
// start comes from the base fixture.
class EditorMenus : public InProcessEditor::ServiceFixture
{
};

} // namespace

// One long scenario on one editor, whose parts build on each other: the deck is plugged first,
// View moves the selection to the groove box, Edit works on that box, and the shortcuts come last
// because Ctrl+Q sets the quit flag.
TEST_F(EditorMenus, EveryCommandIsReachedThroughTheMenuBarAndDoesWhatItSays)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    DialogWatch& watch = editor.watch();
    EditorApp& app = editor.app();
    // Both lists are filled by the handlers installed below and read by the checks further down;
    // the Export Template case and Ctrl+O are recognised just by `panels` growing by one entry.
    Names alerts;
    Names panels;
    app.setAlert(
        [&](const std::string& title, const Names& lines)
        {
            // Joins title and lines into one searchable text: the title "About Mapwright" with a
            // first line "Mapwright 2.1" becomes "About Mapwright: Mapwright 2.1", the form the
            // Help check looks for.
            std::string text = title + ":";
            for (const std::string& line : lines)
                text += " " + line;
            alerts.push_back(text);
        });
    // Stands in for the file dialog, so that no window waits for a person: it notes the action
    // number and the caption, leaves the file name untouched and returns false.
    app.setFilePanel(
        [&](int action, const std::string& caption, VX::Model&, const VX::GP::FileName&, VX::GP::FileName&)
        {
            panels.push_back(std::to_string(action) + " " + caption);
            return false;
        });

    // The controllers and the window as the start-up makes them: the plugged deck first, shown.
    VX::MapwrightWindow& window = editor.openWindow({"Deckora Trelkin R3", "Grovelle Halvar"}, 1100, 760);
    std::shared_ptr<VX::MainWidget> main = editor.main();
    VX::ControllerManager* manager = &editor.manager();
    // The positions follow the list given to openWindow: 0 is the deck that gets plugged, 1 the
    // groove box that stays unplugged. The references below rely on this.
    ASSERT_EQ(manager->getNumControllers(), 2u);
    manager->startDeviceMonitor([] {});
    manager->selectController(0);
    // The deck is plugged only after the monitor reports its subscription, so its arrival meets a
    // monitor that is already listening.
    ASSERT_TRUE(waitUntil([&] { return manager->getMonitor().isSubscribed(); }, 10s));
    VX::IController& r3 = *manager->getControllerAtIndex(0);
    VX::IController& halvar = *manager->getControllerAtIndex(1);
    ASSERT_TRUE(plugR3("R3MENUS"));
    // Plugging takes effect over several turns of the event loop, so the loop is pumped until the
    // model has its device, the controller object exists and it holds the focus. The null check
    // has to stand before hasFocus().
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const VX::Model& model = *r3.getModel();
            return model.isDeviceAvailable() && model.getController() != nullptr &&
                   model.getController()->hasFocus();
        },
        30s))
        << service().errorOutput();
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright") && findMenuBar() != nullptr; }, 30s));
    EXPECT_TRUE(saveScreenshot("1-main-window"));
    // Made after the window shows, so it answers for the driving of the menus and not for the
    // start-up. It has to live to the end of the test, where its messages are compared with an
    // empty list.
    const VX::UIA::Testing::GLibLogCatcher criticals;

    // --- every menu holds what the test chooses from it ---
    EXPECT_EQ(shownItems("File"),
              (Names{"New Template", "Open Template...", "Import Into Current Template...",
                     "Export Template...", "Preferences...", "Quit Mapwright"}));
    // Builds the entry as shownItems writes it, from the application's own state, so the test does
    // not depend on how labels are set at the start. With labels on and the switch active it gives
    // "[x] Show All Labels"; with labels off and the switch inactive, "(off) Show All Labels". It
    // is a lambda because it is asked again after the toggle.
    const auto labelsItem = [&]
    {
        return std::string(app.getShowAllLabels() ? "[x] " : "") +
               (main->getShowLabelsSwitch()->isActive() ? "" : "(off) ") + "Show All Labels";
    };
    EXPECT_EQ(shownItems("View"), (Names{labelsItem(), "[x] Deckora Trelkin R3", "Grovelle Halvar"}))
        << "the plugged deck is marked";
    EXPECT_EQ(shownItems("Help"), Names{"About Mapwright"});

    // --- File, with the plugged deck shown ---
    VX::Model& deck = *r3.getModel();
    // The count is compared with its earlier value, since the number of templates the model starts
    // with is not fixed here.
    const unsigned long templatesBefore = deck.getNumTemplates();
    EXPECT_EQ(choose("File/New Template"), "");
    EXPECT_EQ(deck.getNumTemplates(), templatesBefore + 1);
    for (const char* path :
         {"File/Open Template...", "File/Import Into Current Template...", "File/Export Template..."})
        EXPECT_EQ(choose(path), "");
    // The three choices must have asked in this order, one panel for each: opening and importing
    // come as action 0, exporting as action 1.
    EXPECT_EQ(panels, (Names{"0 Open template", "0 Import into current template", "1 Save template"}));

    // Preferences: on the plugged deck's page, whose left wheel's wizard starts and is cancelled; OK ends
    // them.
    struct tPreferencesSeen
    {
        // Filled while the dialogs are open and checked after they are closed, when their widgets
        // can no longer be asked. The flag starts as false, so a wizard that never opened fails
        // the check too.
        std::string m_strPanel;
        std::string m_strWizardMessage;
        bool m_bWizardWent = false;
    } seen;
    {
        // The visit is set up before the item is chosen. The choice at the end of this block is
        // expected to come back with the preferences already closed, so everything done inside
        // them has to run from the second callback; the first one says when the dialog is ready
        // for it.
        ModalVisit preferences(
            watch,
            [&] {
                // The widget can exist before its window is on the screen, and the window before
                // it is painted, so all three are asked; otherwise the screenshot could show a
                // half-drawn dialog.
                return window.getPreferenceWidget() && windowShows("Preferences") &&
                       s_aScreen.isNewAndSettled();
            },
            [&]
            {
                VX::PreferenceWidget& widget = *window.getPreferenceWidget();
                VX::PreferencePanel* panel = widget.getShownPanel();
                seen.m_strPanel = panel != nullptr ? panel->getId().str() : "none";
                EXPECT_EQ(seen.m_strPanel, "DeckoraTrelkinR3PreferencePanel") << "the shown deck's page";
                EXPECT_TRUE(saveScreenshot("2-preferences-from-the-menu"));
                // The buttons share one id, so they are told apart by position alone: with the
                // rows in the order given at s_nLeftWheelButton, index 4 is the left wheel's. A
                // failed cast still adds an entry, a null one, which keeps the later positions
                // right.
                std::vector<VX::TWL::Button*> calibrations;
                if (panel != nullptr)
                    for (const auto& control : panel->sectionWidgets())
                        if (control->getId().str() == "RecalibrateButton")
                            calibrations.push_back(dynamic_cast<VX::TWL::Button*>(control.get()));
                // Drops the dialog remembered so far, so that whatever getLastDialog() returns in
                // the wizard's condition was opened after this point.
                watch.forgetLastDialog();
                // Index 4 needs at least five buttons, and the entry may be null from the cast
                // above; either case ends in the failure reported in the else branch.
                if (calibrations.size() > s_nLeftWheelButton && calibrations[s_nLeftWheelButton] != nullptr)
                {
                    // A visit within a visit, in the same order as the outer one: set up first,
                    // then the button is pressed, and by the time press() comes back the wizard is
                    // expected to have been visited and closed.
                    ModalVisit wizard(
                        watch,
                        [&]
                        {
                            // While no dialog has been noted the pointer is null, and a
                            // dynamic_cast of null yields null, so the condition simply stays
                            // false until a calibration dialog comes.
                            return dynamic_cast<VX::ICalibrationDialog*>(watch.getLastDialog()) != nullptr &&
                                   windowShows(s_szWizardTitle) && s_aScreen.isNewAndSettled();
                        },
                        [&]
                        {
                            auto& dialog = dynamic_cast<VX::ICalibrationDialog&>(*watch.getLastDialog());
                            const VX::TWL::Widget& root = *dialog.getRoot();
                            // The message is the first child of the root's second child; the
                            // static_cast and the height check below both rest on that layout. The
                            // text is copied into `seen`, because the dialog is gone when it is
                            // compared.
                            seen.m_strWizardMessage = static_cast<const VX::TWL::MultilineLabel&>(
                                                          *root.getChildren().at(1)->getChildren().at(0))
                                                          .getText();
                            EXPECT_TRUE(saveScreenshot("3-jog-wheel-wizard"));
                            // Every text of the wizard fits its widget: the message and the captions.
                            const VX::TESTING::LayoutAudit audit(
                                *VX::TWL::Pane::getManagerContainer()->getStyleSheetManager());
                            // The audit walks the tree from the wizard's root with the style
                            // sheets in use; an empty list means that it found no fault, and
                            // otherwise the failure text describes what it found.
                            const std::vector<VX::TESTING::tLayoutFault> faults = audit.auditTree(root);
                            EXPECT_TRUE(faults.empty()) << VX::TESTING::describe(faults);
                            // The text alone proves little: a label laid out with no height would
                            // hold the message and show nothing of it.
                            EXPECT_GT(root.getChildren().at(1)->getChildren().at(0)->getSize().y, 0)
                                << "the message shows";
                            VX::TWL::Button* cancel = findButton(root, "CANCEL");
                            ASSERT_NE(cancel, nullptr) << "the wizard can be cancelled";
                            press(*cancel);
                        });
                    press(*calibrations[s_nLeftWheelButton]);
                    EXPECT_TRUE(wizard.visited()) << "the button opened the wizard";
                    // Read straight after the press, while the preferences are still open, so it
                    // tells that CANCEL closed the wizard itself and not the dialog below it.
                    seen.m_bWizardWent = !windowShows(s_szWizardTitle);
                }
                else
                    ADD_FAILURE() << "no left wheel calibration on the deck's page";
                EXPECT_TRUE(window.getPreferenceWidget() != nullptr) << "the preferences stay open";
                VX::TWL::Button* ok = findButton(widget, "OK");
                ASSERT_NE(ok, nullptr);
                // Ends the preferences, which lets the choice of the menu item that opened them
                // come to its end.
                press(*ok);
            });
        EXPECT_EQ(choose("File/Preferences..."), "");
        EXPECT_TRUE(preferences.visited()) << "File > Preferences... opened them";
    }
    EXPECT_EQ(window.getPreferenceWidget(), nullptr) << "OK closed them";
    // rfind with position 0 can match at the start alone, so this is a test for a prefix; the rest
    // of the message is left open.
    EXPECT_EQ(seen.m_strWizardMessage.rfind("To recalibrate the jog wheel please press \"NEXT\".", 0), 0u)
        << seen.m_strWizardMessage;
    EXPECT_TRUE(seen.m_bWizardWent) << "CANCEL closed the wizard";
    EXPECT_TRUE(deck.isDeviceAvailable()) << "the deck stays";

    // --- View: a controller that is not plugged, with its picture; then its labels ---
    const VX::GP::Rect pictureArea = main->getShownPicture()->getPaneRect();
    // Taken before the selection changes: the same area of the window is read again later, and a
    // difference shows that the new picture was really drawn there.
    const std::vector<std::uint32_t> deckDrawn = pixelsIn(window.getCanvas().getPicture(), pictureArea);
    EXPECT_EQ(choose("View/Grovelle Halvar"), "");
    EXPECT_EQ(manager->getSelectedController(), &halvar);
    std::shared_ptr<VX::ControllerWidget> picture = main->getShownPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, main->getPictureOf(&halvar));
    EXPECT_FALSE(halvar.getModel()->isDeviceAvailable()) << "not plugged";
    // The picture is selected before it has its size, so layout is awaited first; the checks on
    // its children and the reading of its pixels come after it.
    ASSERT_TRUE(pumpUntil(
        [&] { return picture->isActive() && picture->getSize().x > 200 && picture->getSize().y > 100; }))
        << "the picture is laid out in the window";
    EXPECT_GT(picture->getChildren().size(), 0u);
    EXPECT_EQ(main->getControllerChooser()->getButton()->getText(), "Grovelle Halvar");
    // The window draws the groove box where the deck was, in many colours of the skin's pictures.
    EXPECT_TRUE(
        pumpUntil([&] { return pixelsIn(window.getCanvas().getPicture(), pictureArea) != deckDrawn; }))
        << "the window drew the new picture";
    std::vector<std::uint32_t> drawn = pixelsIn(window.getCanvas().getPicture(), picture->getPaneRect());
    // std::unique removes equal neighbours only, so the pixels are sorted first. Pixels 7, 3, 7
    // become 3, 7, 7 and then leave two distinct values; the check wants more than 50.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_GT(std::unique(drawn.begin(), drawn.end()) - drawn.begin(), 50) << "a picture, not a plain area";
    savePicture("editor-menus", "4-controller-not-plugged-window", window.getCanvas().getPicture());
    EXPECT_TRUE(saveScreenshot("4-controller-not-plugged"));
    // The value before the toggle is what the following checks turn round: had labels been on, the
    // switch must now read 0, else 1.
    const bool labels = app.getShowAllLabels();
    EXPECT_EQ(choose("View/Show All Labels"), "");
    EXPECT_NE(app.getShowAllLabels(), labels);
    EXPECT_EQ(shownItems("View").front(), labelsItem());
    EXPECT_EQ(main->getShowLabelsSwitch()->getValue(), labels ? 0 : 1) << "the switch follows";
    EXPECT_EQ(choose("View/Deckora Trelkin R3"), "");
    EXPECT_EQ(manager->getSelectedController(), &r3);
    // The chooser beside the inspector shows the same controller that is not plugged.
    {
        VX::TWL::ButtonMenu& chooser = *main->getControllerChooser()->getButton();
        // The same controller is chosen a second way. The selection was put back to the deck just
        // before, so that the checks after this block cannot pass on the earlier choice from the
        // View menu.
        chooser.openPopup(nullptr);
        ASSERT_NE(chooser.getPopup(), nullptr) << "the chooser's menu opens";
        bool listed = false;
        for (const auto& item : chooser.getMenuBar()->getItems())
            if (item.text == "Grovelle Halvar")
            {
                listed = true;
                chooser.getPopup()->onMenuItemClicked(item);
                break;
            }
        ASSERT_TRUE(listed) << "the chooser names the controller that is not plugged";
    }
    EXPECT_EQ(manager->getSelectedController(), &halvar);
    EXPECT_EQ(main->getShownPicture(), main->getPictureOf(&halvar));
    EXPECT_EQ(main->getControllerChooser()->getButton()->getText(), "Grovelle Halvar");
    ASSERT_TRUE(pumpUntil([&] { return main->getShownPicture()->isActive(); }));
    EXPECT_TRUE(saveScreenshot("4-controller-not-plugged-from-the-chooser"));

    // --- Edit, on the controller with pages: each item as the menu offers it, in its order ---
    VX::Model& groove = *halvar.getModel();
    const Names edit = shownItems("Edit");
    ASSERT_FALSE(edit.empty());
    struct tSet
    {
        unsigned m_nSet;
        std::string m_strSuffix;
    };
    // The page sets whose panels are active, with the words the menu puts behind their items.
    // `set` keeps its index in pagePanels even when inactive ones are skipped, because the model
    // is asked by that index. A heading "Pads", for example, gives the suffix " (Pads)", and a
    // panel without a heading gives none.
    std::vector<tSet> sets;
    for (unsigned set = 0; set < main->pagePanels.size(); ++set)
        if (const auto panel = main->pagePanels[set].lock(); panel && panel->isActive())
            sets.push_back({set, panel->heading ? " (" + panel->heading->getText() + ")" : ""});
    ASSERT_FALSE(sets.empty()) << "the groove box has pages";
    // The list row whose name is being edited, or null. The window's input widget must sit in a
    // ListBar and be that row's right edit field; any other input does not count as renaming.
    const auto renamingRow = [&]() -> VX::IListSupport::ListBar*
    {
        auto* input = window.getInputWidget();
        auto* row =
            input != nullptr ? dynamic_cast<VX::IListSupport::ListBar*>(input->getParent().get()) : nullptr;
        return row != nullptr && row->rightEdit.get() == input ? row : nullptr;
    };
    // What the user sees change, before and after choosing the item.
    struct tEditCase
    {
        // One item of Edit: its title, a text that describes the state the user sees, and the text
        // expected afterwards, worked out from the one before. With everything as text, counts,
        // clipboard and renaming go through the same check.
        std::string m_strTitle;
        std::function<std::string()> m_fnSee;
        std::function<std::string(const std::string& before)> m_fnExpect;
    };
    // Makes the pair for an item that changes a number: with `delta` 1 a count seen as "3" must
    // become "4", with -1 it must become "2".
    const auto count = [](std::function<unsigned long()> of, long delta)
    {
        return std::make_pair([of] { return std::to_string(of()); }, [delta](const std::string& before)
                              { return std::to_string(std::stol(before) + delta); });
    };
    // The order has two duties: it is compared with the menu's own order, and the cases run in it,
    // one on the result of another. Duplicate is followed by Delete, and Copy Page comes before
    // Paste Page, which needs something to paste.
    std::vector<tEditCase> cases;
    const auto add =
        [&](const std::string& title,
            std::pair<std::function<std::string()>, std::function<std::string(const std::string&)>> effect) {
            cases.push_back({title, effect.first, effect.second});
        };
    const auto templates = [&] { return groove.getNumTemplates(); };
    add("Export Template", {[&] { return std::to_string(panels.size()); }, [&](const std::string& before)
                            { return std::to_string(std::stoul(before) + 1); }});
    add("Duplicate Template", count(templates, 1));
    add("Delete Template", count(templates, -1));
    add("Rename Template...",
        {[&]
         {
             VX::IListSupport::ListBar* row = renamingRow();
             return row != nullptr ? "renaming " + row->rightEdit->getText() : std::string("no renaming");
         },
         [&](const std::string&)
         { return "renaming " + groove.getTemplateName(groove.getCurrentTemplateIndex()); }});
    for (const tSet& set : sets)
    {
        // The lambdas run long after this loop has ended, so they copy `set`; a reference would
        // point to a loop variable that is gone. `groove` outlives them and is taken by reference.
        const auto pages = [&groove, set] { return groove.getNumPages(set.m_nSet); };
        add("New Page" + set.m_strSuffix, count(pages, 1));
        add("Duplicate Page" + set.m_strSuffix, count(pages, 1));
        // The expected state does not depend on the one before: after copying, this set's page is
        // in the clipboard.
        add("Copy Page" + set.m_strSuffix,
            {[&groove, set] { return groove.isPageSetInClipboard(set.m_nSet) ? "in clipboard" : "not"; },
             [](const std::string&) { return "in clipboard"; }});
        add("Paste Page" + set.m_strSuffix, count(pages, 1));
        add("Delete Page" + set.m_strSuffix, count(pages, -1));
        add("Rename Page" + set.m_strSuffix + "...",
            {[&]
             {
                 VX::IListSupport::ListBar* row = renamingRow();
                 return row != nullptr ? "renaming " + row->rightEdit->getText() : std::string("no renaming");
             },
             [&main, set](const std::string&)
             {
                 // The list and its selected page are read when the check runs, not when the case
                 // is made, because the cases before it add and delete pages. The name expected is
                 // the one the edit field opens with.
                 const auto& list = main->pagePanels[set.m_nSet].lock()->pageList;
                 return "renaming " + list->pageNames.at(list->selectedPage);
             }});
    }
    Names titles;
    for (const tEditCase& c : cases)
        titles.push_back(c.m_strTitle);
    // An item that cannot act at the moment is still listed, with "(off) " in front. Those six
    // characters are cut, so "(off) Paste Page" counts as "Paste Page".
    Names offered;
    for (std::string title : edit)
        offered.push_back(title.rfind("(off) ", 0) == 0 ? title.substr(6) : title);
    EXPECT_EQ(offered, titles) << "every item of Edit is chosen below";
    // Reads the state, chooses the item and waits for the expected state. A failed ASSERT_EQ
    // leaves this lambda only, so the cases after it still run.
    const auto run = [&](const tEditCase& c)
    {
        SCOPED_TRACE(c.m_strTitle);
        const std::string before = c.m_fnSee();
        ASSERT_EQ(choose("Edit/" + c.m_strTitle), "");
        // m_fnExpect is called anew on every turn, since for a renaming the expected name comes
        // from the model or the list as it is by then.
        EXPECT_TRUE(pumpUntil([&] { return c.m_fnSee() == c.m_fnExpect(before); }))
            << c.m_fnSee() << " instead of " << c.m_fnExpect(before);
        // Both rename items leave an edit field open, which is finished here so that the next item
        // does not start in the middle of a renaming.
        if (VX::IListSupport::ListBar* row = renamingRow())
        {
            // The user types a name and leaves the field: the name is the list's.
            row->rightEdit->setText("Renamed", false);
            window.resetInput();
        }
    };
    // True when the item stands in the menu without "(off) " in front, since the whole text is
    // compared. The menu is asked anew at each call, as its state changes from case to case.
    const auto canAct = [](const std::string& title)
    {
        const Names shown = shownItems("Edit");
        return std::find(shown.begin(), shown.end(), title) != shown.end();
    };
    for (const tEditCase& c : cases)
    {
        // A page set at its largest takes no new page: the user deletes one first, through the menu too.
        const std::size_t page = c.m_strTitle.find(" Page");
        // The tail from " Page" on names the set: "New Page (Pads)" leaves " Page (Pads)", and so
        // "Delete Page (Pads)" is run first. Template items hold no " Page" and go straight to
        // their own run. That run reads its count after the deletion, so the extra step does not
        // disturb it.
        if (page != std::string::npos && !canAct(c.m_strTitle))
            for (const tEditCase& room : cases)
                if (room.m_strTitle == "Delete" + c.m_strTitle.substr(page))
                    run(room);
        run(c);
    }
    // Shows that the name typed during "Rename Template..." got from the edit field into the model
    // when the input was ended.
    EXPECT_EQ(groove.getTemplateName(groove.getCurrentTemplateIndex()), "Renamed");
    EXPECT_TRUE(saveScreenshot("5-after-the-edit-menu"));

    // --- Help ---
    EXPECT_EQ(choose("Help/About Mapwright"), "");
    // Exactly one: nothing chosen earlier in the test may have raised an alert either.
    ASSERT_EQ(alerts.size(), 1u);
    const std::uint32_t version = manager->getServiceVersion();
    ASSERT_NE(version, 0u) << "the service answered";
    EXPECT_NE(alerts[0].find("About Mapwright: Mapwright 2.1"), std::string::npos) << alerts[0];
    // The service's own version, as the programs' version facts say it (its start line shows the same),
    // and its protocol's, labelled.
    std::string ownVersion;
    {
        // Two steps up from the program file lead to the folder that holds both its own folder and
        // share: prefix/bin/editor gives prefix/share/mapwright/Info.txt.
        std::ifstream facts(std::filesystem::path(VX_MAPWRIGHT_EXECUTABLE).parent_path().parent_path() /
                            "share/mapwright/Info.txt");
        // Takes what follows the first '=': "CFBundleShortVersionString=2.1.0" gives "2.1.0". If
        // the file cannot be opened or has no such line, the text stays empty and the assertion
        // below stops the test.
        for (std::string line; std::getline(facts, line);)
            if (line.rfind("CFBundleShortVersionString=", 0) == 0)
                ownVersion = line.substr(line.find('=') + 1);
    }
    ASSERT_FALSE(ownVersion.empty()) << "the editor's version facts";
    EXPECT_NE(alerts[0].find("Hubvane " + ownVersion + ", the hardware service"), std::string::npos)
        << alerts[0];
    // The protocol version is packed into one number, a byte for each part: 0x020103 is written as
    // "2.1.3".
    EXPECT_NE(alerts[0].find("(message protocol " + std::to_string((version >> 16) & 0xFF) + "." +
                             std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF) +
                             ")"),
              std::string::npos)
        << alerts[0];

    // --- the shortcuts, through the window's keys ---
    {
        ModalVisit preferences(
            watch, [&] { return window.getPreferenceWidget() && windowShows("Preferences"); },
            [&]
            {
                VX::TWL::Button* ok = findButton(*window.getPreferenceWidget(), "OK");
                ASSERT_NE(ok, nullptr);
                press(*ok);
            });
        ASSERT_TRUE(keys("ctrl+comma"));
        // Unlike the choice from the menu, the key goes through the X server and its effect comes
        // later, so the loop is pumped until the visit has happened and the preferences are closed
        // again.
        EXPECT_TRUE(pumpUntil([&] { return preferences.visited() && !window.getPreferenceWidget(); }, 60s))
            << "Ctrl+comma opened the preferences";
    }
    // Earlier items have already asked for files, so the shortcut is judged by one more entry and
    // by the last caption.
    const std::size_t asked = panels.size();
    ASSERT_TRUE(keys("ctrl+o"));
    EXPECT_TRUE(pumpUntil([&] { return panels.size() == asked + 1; })) << "Ctrl+O asked for a file";
    EXPECT_EQ(panels.back(), "0 Open template");
    // The flag must still be down here, or the check after Ctrl+Q would prove nothing.
    EXPECT_FALSE(app.getQuitFlag());
    ASSERT_TRUE(keys("ctrl+q"));
    EXPECT_TRUE(pumpUntil([&] { return app.getQuitFlag(); })) << "Ctrl+Q quits";
    EXPECT_EQ(choose("File/Quit Mapwright"), "");
    // The flag is already up from Ctrl+Q and cannot show a second quit, so the commands are
    // counted: one from the shortcut, one from the menu.
    EXPECT_EQ(app.m_nQuitCommands, 2) << "the menu's Quit reached the application as well";
    EXPECT_EQ(criticals.getMessages(), Names{}) << criticals.describe();
}

// The window fits the shown picture: choosing another controller sizes the window's content so that the
// picture shows at its own height, whole, beside the inspector (the screen, 1280 x 1024, has room for each),
// no wider than the screen.
TEST_F(EditorMenus, ChoosingAControllerFitsTheWindowToItsPicture)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    EditorApp& app = editor.app();

    // Three pictures of three heights, each taller than the window's least height leaves it.
    const Names models = {"Grovelle Halvar", "Deckora Trelkin R3 MK2", "Grovelle Controller MK2"};
    // The order of `models` is the order of the controllers, so the loop below can choose a
    // controller and name it in failures by the same index.
    VX::MapwrightWindow& window = editor.openWindow(models, 1000, 700);
    std::shared_ptr<VX::MainWidget> main = editor.main();
    ASSERT_EQ(editor.manager().getNumControllers(), models.size());
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));

    // The chooser's list at the window's first size: each controller's row has room for its name with the
    // connected mark, the longest model name's ("Grovelle Controller MK2  (connected)") too.
    {
        VX::TWL::ButtonMenu& chooser = *main->getControllerChooser()->getButton();
        chooser.openPopup(nullptr);
        ASSERT_NE(chooser.getPopup(), nullptr) << "the chooser's menu opens";
        const VX::TWL::Bar& rows = *chooser.getPopup()->getItemList()->getWidgets();
        // The number of rows is compared first, because all_of holds for an empty list and would
        // let the wait end before any row exists.
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                return rows.getChildren().size() == models.size() &&
                       std::all_of(rows.getChildren().begin(), rows.getChildren().end(),
                                   [](const auto& row) { return row->getSize().x > 0; });
            },
            10s))
            << "the list is laid out";
        EXPECT_TRUE(saveScreenshot("fit-0-chooser"));
        for (const auto& child : rows.getChildren())
        {
            const auto& row = dynamic_cast<const VX::TWL::Button&>(*child);
            std::string whole = row.getText();
            // A controller that is not connected has no mark in its row, so the mark is added
            // before measuring: the row must have room for the longer text it would show once its
            // device is plugged.
            if (whole.find(VX::ControllerChooser::s_strConnectedMark) == std::string::npos)
                whole += VX::ControllerChooser::s_strConnectedMark;
            EXPECT_EQ(EditorEndToEnd::drawnText(row, whole), whole);
            EXPECT_TRUE(EditorEndToEnd::fitsWhole(row, whole)) << whole << " in a row of " << row.getSize().x;
        }
        // The same call opens and closes the list, so this one puts it away before the windows are
        // measured.
        chooser.openPopup(nullptr);
        EXPECT_EQ(chooser.getPopup(), nullptr) << "a second click closes it";
    }

    // Content heights and picture heights are gathered at matching positions, one pair for each
    // model, and compared after the loop.
    std::vector<int> heights;
    std::vector<int> pictureHeights;
    for (unsigned index = 0; index < models.size(); ++index)
    {
        SCOPED_TRACE(models[index]);
        app.chooseController(index);
        std::shared_ptr<VX::ControllerWidget> picture;
        // Shown whole: the area as high as the picture's own height, no bar, the window's content as large
        // as its panes.
        const auto fits = [&]
        {
            // Fetched on every turn, as the shown picture changes while the loop is pumped; after
            // the wait `picture` is the one seen last. A missing picture, or one whose own height
            // is not known yet, counts as not fitting.
            picture = main->getShownPicture();
            if (!picture || picture->getMaxSize().y <= 0)
                return false;
            const VX::GP::Point content = window.UIA::WindowBase::getSize(true);
            const auto& stack = *main->getControllerStack();
            // The height left for the picture inside the stack: a stack of 500 with margins of 10
            // and 10, around a picture with outer margins of 5 and 5, leaves 470, which must equal
            // the picture's own height.
            const int room = stack.getSize().y - stack.getMargin().top - stack.getMargin().bottom -
                             picture->getOuterMargin().top - picture->getOuterMargin().bottom;
            return content == main->getPane()->getSize() && room == picture->getMaxSize().y &&
                   picture->getSize().y == picture->getMaxSize().y;
        };
        EXPECT_TRUE(pumpUntil(fits, 30s)) << "the area shows the picture at its own height";
        ASSERT_TRUE(picture);
        const VX::GP::Point content = window.UIA::WindowBase::getSize(true);
        EXPECT_LE(content.x, 1280) << "no wider than the screen";
        // A picture that asks for 900 must get at least 900; one that asks for 1500 is content
        // with the screen's 1280.
        EXPECT_GE(content.x, std::min(1280, picture->getMinSize().x)) << "as wide as the picture asks";
        // A picture wider than the screen scrolls sideways, its bar below it.
        const auto& stack = *main->getControllerStack();
        // The stack's bottom margin is taken off, since the room for a sideways bar would
        // otherwise count as window height: content of 700 with a margin of 15 is noted as 685.
        heights.push_back(content.y - stack.getMargin().bottom);
        pictureHeights.push_back(picture->getMaxSize().y);
        EXPECT_TRUE(saveScreenshot("fit-" + std::to_string(index + 1)));
    }
    // What the window's height changes by is what the pictures' heights differ by (less a sideways bar).
    ASSERT_EQ(heights.size(), models.size());
    // Measured against the first model, so that the parts of the window that keep their height
    // cancel out: pictures of 400 and 460 must give heights that differ by 60.
    for (std::size_t k = 1; k < heights.size(); ++k)
        EXPECT_EQ(heights[k] - heights[0], pictureHeights[k] - pictureHeights[0]) << models[k];
}

} // namespace EditorMenusXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE

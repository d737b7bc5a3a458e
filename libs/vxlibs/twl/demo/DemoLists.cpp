/*
 * Builds a panel that holds a list, a label and a button menu. The list pulls its content through
 * three callbacks (row count, row set-up, row text), while the menu items write the chosen colour
 * into the label. Each of the three controls is inserted, styled and only then placed, because
 * styling would otherwise overwrite its size.
 */
#include "DemoListsLayout.h"
#include "DemoPanel.h"
#include "DemoSections.h"

#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Vector.h"

#include <memory>
#include <string>

namespace VX::TWL::Demo
{

void addListsSection(Widget& root, const GP::Rect& rootRect)
{
    auto section = addDemoPanel(root, rootRect, "lists", s_rectLists);

    // Only the rows that fit are built; the wheel, the keys and the scroll bar move through the rest.
    auto list = std::make_shared<Vector<Label>>();
    section->insertChild(list, "list").style(false, "demoList");
    placeAt(*list, s_rectLists, s_rectDemoList);
    list->countFunction = [] { return static_cast<unsigned long>(s_nDemoListRows); };
    // Sets a row's look and size without its text, which depends on the index. At 20 pixels a row,
    // the list's height of 145 spans 7.25 rows.
    list->initFunction = [](Label& row)
    {
        row.style("", "demoList");
        row.setMinSize(GP::Point{});
        row.setSize(GP::Point{s_rectDemoList.getWidth(), 20});
    };
    list->loadFunction = [](Label& row, unsigned long index) { row.setText("Row " + std::to_string(index)); };

    auto choice = std::make_shared<Label>();
    section->insertChild(choice, "menuChoice").style("Nothing chosen", nullptr);
    placeAt(*choice, s_rectLists, s_rectMenuChoice);
    std::weak_ptr<Label> weakChoice = choice;
    auto choose = [weakChoice](const std::string& colour)
    {
        // The colour is captured by value: the string made from a literal such as "green" is gone
        // once addItem returns, long before the item is chosen. The weak pointer makes a choice do
        // nothing after the label is destroyed.
        return [weakChoice, colour]
        {
            if (auto label = weakChoice.lock())
            {
                label->setAttribute("chosen", colour);
                label->setText("Chosen: " + colour);
            }
        };
    };

    auto menu = std::make_shared<ButtonMenu>();
    section->insertChild(menu, "buttonMenu").style("Menu", nullptr);
    placeAt(*menu, s_rectLists, s_rectMenuButton);
    MenuBar& bar = *menu->getMenuBar();
    bar.addItem("Green", choose("green"));
    bar.addItem("Orange", choose("orange"));
    bar.addSeparator();
    bar.addSubMenu("More")->addItem("Reset", choose("none"));
}

} // namespace VX::TWL::Demo

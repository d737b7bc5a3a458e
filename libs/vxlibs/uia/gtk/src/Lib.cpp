/*
 * Starts and stops the parts of the library from one ordered table. init runs the steps from first
 * to last through tryInit and stops at the first failure; deInit walks the same table backwards,
 * so a part is stopped before those started ahead of it. A failed start is undone by the same
 * deInit.
 */
#include "vx/uia/Lib.h"

#include "vx/gp/Assertion.h"
#include "vx/gp/Lib.h"
#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/CursorManager.h"
#include "vx/uia/Font.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/Keys.h"

namespace VX::UIA
{

bool Lib::s_bInitialized = false;

Lib::tSteps& Lib::getSteps()
{
    // Menus come with the menu part; until then they have no entry to run.
    static tSteps s_aSteps{{
        {"keys", &DETAIL::Keys::init, &DETAIL::Keys::deInit},
        {"menus", nullptr, nullptr},
        {"fonts", &Font::globalInit, &Font::globalDeinit},
        {"windows", &Window::globalInit, &Window::globalDeinit},
        {"cursors", &CursorManager::init, &CursorManager::deInit},
        {"asynchronous events", &AsyncEventTargetImpl::init, &AsyncEventTargetImpl::deInit},
    }};
    return s_aSteps;
}

bool Lib::tryInit(int version, int flavour)
{
    GP::Lib::checkVersionAndFlavour(GP::Lib::s_nVersion, GP::Lib::s_nFlavour);
    // The low 16 bits of the flavour must match this library's, and the next line demands that no
    // higher bits are set.
    VX_ASSERT(version == s_nVersion && (flavour & 0xffff) == s_nFlavour);
    VX_ASSERT(flavour < 0x10000);
    bool result = true;
    for (const tStep& step : getSteps())
    {
        try
        {
            // A step without an init function counts as successful.
            result = step.init ? step.init() : true;
        }
        catch (...)
        {
            // A part that throws counts as failed; the assertions above keep their own policy.
            result = false;
        }
        if (!result)
            break;
    }
    return result;
}

bool Lib::init(int version, int flavour)
{
    if (tryInit(version, flavour))
    {
        s_bInitialized = true;
        return true;
    }
    // This runs the deInit of every step that has one, including steps that were not reached, so
    // those functions must cope with a part that was never started.
    deInit();
    return false;
}

void Lib::deInit()
{
    tSteps& steps = getSteps();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (step->deInit)
            step->deInit();
    s_bInitialized = false;
}

} // namespace VX::UIA

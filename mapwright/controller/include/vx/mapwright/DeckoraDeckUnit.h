#pragma once

#include "vx/mapwright/DeckoraPotiGroupCalibration.h"

#include <string>

namespace VX
{

class IController;

/// The title and instruction of a wizard of the DJ decks' knob and fader groups.
struct tDeckoraWizardTexts
{
    const char* szTitle;
    const char* szInstruction;
};

/// What tells the DJ decks' editor controllers apart: the model's name and the texts of its knob and fader
/// wizard. The mixer knobs' texts are each model's own; a model whose vertical faders are its mixer's
/// faders names them too (null title: the decks' common fader texts).
struct tDeckoraDeckUnitRow
{
    const char* szName;
    tDeckoraWizardTexts aMixer;
    tDeckoraWizardTexts aFaders;
};

/// The row `TRow` of a DJ deck's editor controller as the Deckora controllers read it: name, device page
/// `TPanel`, client controller `TClient`, the mixer-knob texts and the knob and fader wizard, which the
/// client runs itself per group. One template for every deck, so that a model adds only its row.
template <class TClient, class TPanel, const tDeckoraDeckUnitRow& TRow>
struct DeckoraDeckUnit
{
    static constexpr const char* s_szName = TRow.szName;
    using tPanel = TPanel;
    using tClient = TClient;
    static constexpr const char* s_szMixerTitle = TRow.aMixer.szTitle;
    static constexpr const char* s_szMixerInstruction = TRow.aMixer.szInstruction;

    static void recalibratePotiGroup(const IController& editor, unsigned int group)
    {
        DETAIL::recalibrateDeckPotiGroup<TClient>(editor, group);
    }

    /// Title (type 0), instruction (1), first (2) and second end (3) of groups 0 to 3; any other type or
    /// group leaves the text.
    static void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text)
    {
        if (TRow.aFaders.szTitle != nullptr && group == DETAIL::eDeckPotiFaders && type <= 1)
            text = type == 0 ? TRow.aFaders.szTitle : TRow.aFaders.szInstruction;
        else
            DETAIL::getDeckPotiCalibrationText(type, group, TRow.aMixer.szTitle, TRow.aMixer.szInstruction,
                                               text);
    }
};

} // namespace VX

// The device properties every Deckora unit model answers while no unit is attached: which codes a model
// has, and what a query of them yields while the model's controller reaches no unit (an add-on's presets,
// else 0).
#include "vx/gp/FourCC.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraTrelkinP4Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/mapwright/ModelHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace
{

using VX::GP::makeFourCC;
using VX::HWL2::MapProperty;

struct tCase
{
    std::uint32_t code;
    /// The value an integer query yields; none where the model does not have the code.
    std::optional<std::uint32_t> value;
};

/// Every case on a model whose controller reaches no unit: a code it has fills an integer record, any other
/// is refused and the record left alone; a write reaches nothing and changes no answer.
template <class Instance>
void expectUnboundAnswers(unsigned instanceId, std::initializer_list<tCase> cases)
{
    auto handle = VX::makeModel<Instance>(instanceId);
    Instance& model = *handle;
    for (const tCase& c : cases)
    {
        const std::string name = VX::GP::fourCCToString(c.code);
        model.setModelProperty(MapProperty::makeInteger(c.code, 5, 0));
        EXPECT_EQ(model.queryModelPropertySupport(c.code), c.value.has_value()) << name;
        MapProperty property = MapProperty::makeInteger(c.code, 77, 0);
        EXPECT_EQ(model.getModelProperty(property), c.value.has_value()) << name;
        EXPECT_EQ(property.m_nValue, c.value.value_or(77)) << name;
    }
}

TEST(DeckoraUnitProperties, WithoutAUnitAnAddOnAnswersItsPresetsAndADeckZero)
{
    const std::uint32_t led0 = makeFourCC("LED0");
    const std::uint32_t led1 = makeFourCC("LED1");
    const std::uint32_t startup = makeFourCC("StMM");
    const std::uint32_t unitId = makeFourCC("InID");
    const std::uint32_t deckFootswitch = makeFourCC("FSM1");
    const std::uint32_t unitFootswitch = makeFourCC("FSMd");
    // The V3's knob touch levels preset to the middle one.
    const std::uint32_t touch = makeFourCC("ET0t");
    expectUnboundAnswers<VX::DeckoraTrelkinP4InstanceModel>(
        1, {{led0, 0}, {led1, 0}, {startup, 0}, {unitId, 0}, {touch, {}}, {deckFootswitch, {}}});
    expectUnboundAnswers<VX::DeckoraTrelkinV3InstanceModel>(
        0, {{led0, 0}, {startup, 0}, {unitId, 0}, {touch, 1}, {unitFootswitch, {}}});
    expectUnboundAnswers<VX::DeckoraTrelkinR5MK2InstanceModel>(
        0, {{led1, 0}, {startup, 0}, {deckFootswitch, 0}, {unitFootswitch, {}}, {unitId, {}}});
    expectUnboundAnswers<VX::DeckoraTrelkinR3MK2InstanceModel>(
        0, {{led0, 0}, {startup, 0}, {deckFootswitch, {}}, {unitId, {}}});
}

} // namespace

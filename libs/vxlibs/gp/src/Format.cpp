#include "vx/gp/Format.h"

#include <boost/format.hpp>

namespace VX::GP::DETAIL
{
namespace
{

/// What the engine is fed: writing it writes the erased argument through its own type's insertion.
struct ErasedArgument
{
    const FormatArgument* m_pArgument;
};

std::ostream& operator<<(std::ostream& os, const ErasedArgument& argument)
{
    argument.m_pArgument->m_fnWrite(os, argument.m_pArgument->m_pValue);
    return os;
}

} // namespace

std::string formatArguments(const char* format, const FormatArgument* arguments, std::size_t count)
{
    boost::format engine(format != nullptr ? format : "");
    engine.exceptions(boost::io::all_error_bits);
    for (std::size_t i = 0; i < count; ++i)
        engine % ErasedArgument{&arguments[i]};
    return engine.str();
}

} // namespace VX::GP::DETAIL

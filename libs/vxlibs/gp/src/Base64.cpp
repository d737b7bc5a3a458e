#include "vx/gp/Base64.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace VX::GP
{

std::string binaryToBase64(const std::vector<unsigned char>& data)
{
    using namespace boost::archive::iterators;
    using Encoder = base64_from_binary<transform_width<std::vector<unsigned char>::const_iterator, 6, 8>>;
    // The encoder fills the last group with zero bits; the padding characters are ours to add.
    std::string text(Encoder(data.begin()), Encoder(data.end()));
    text.append((3 - data.size() % 3) % 3, '=');
    return text;
}

} // namespace VX::GP

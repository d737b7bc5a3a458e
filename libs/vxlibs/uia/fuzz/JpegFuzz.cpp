// Reads arbitrary bytes as a JPG picture file.
#include "vx/gp/MemoryStream.h"
#include "vx/uia/Picture.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    VX::GP::MemoryStream stream;
    stream.init(VX::GP::IStorage::eAccessRead, bytes.data(), bytes.size());
    VX::UIA::Picture picture;
    if (picture.readJPG(stream, VX::UIA::PictureProperties::eVertical, true))
    {
        // Touch every pixel so a wrong size shows up under the sanitizers.
        std::uint32_t sum = 0;
        for (int i = 0; i < picture.getWidth() * picture.getHeight(); ++i)
            sum += picture.getPixels()[i];
        volatile std::uint32_t sink = sum;
        (void)sink;
    }
    return 0;
}

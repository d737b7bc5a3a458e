#pragma once

// The body shared by the picture file fuzz targets: arbitrary bytes read with one of the readers.
#include "vx/gp/MemoryStream.h"
#include "vx/uia/Picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX::UIA::Fuzzing
{

using tPictureReader = bool (Picture::*)(GP::Stream&, Picture::eOrientation, bool);

inline int readPictureBytes(tPictureReader read, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eAccessRead, bytes.data(), bytes.size());
    Picture picture;
    if ((picture.*read)(stream, PictureProperties::eVertical, true))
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

} // namespace VX::UIA::Fuzzing

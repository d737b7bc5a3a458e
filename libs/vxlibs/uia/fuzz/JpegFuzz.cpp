// Reads arbitrary bytes as a JPG picture file.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return VX::UIA::Fuzzing::readPictureBytes(&VX::UIA::Picture::readJPG, data, size);
}

// Reads arbitrary bytes as a GNU gettext MO catalogue.
#include "vx/gp/GetTextLoader.h"
#include "vx/gp/MemoryStream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    VX::GP::MemoryStream stream;
    stream.init(VX::GP::IStorage::eAccessRead, bytes.data(), bytes.size());
    VX::GP::GetTextLoader loader;
    loader.loadDomain(stream);
    // Looked up whatever `loadDomain` made of the bytes, so damaged catalogues reach this code
    // too; volatile keeps the otherwise unused length from being optimised away.
    volatile std::size_t length = loader.getLoadedText("Open").m_nLength;
    (void)length;
    return 0;
}

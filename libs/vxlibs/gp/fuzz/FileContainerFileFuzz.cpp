// Writes arbitrary bytes to a file and opens it as a container through the file layer: container
// storage, multi-part storage, file streams on its items, the file manager's item queries, and a write
// through an item window.
#include "VxFuzzScratch.h"
#include "vx/gp/FileContainer.h"
#include "vx/gp/FileContainerStorage.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

using namespace VX::GP;

namespace
{

const std::string& scratchFile()
{
    static const std::string s_strFile = VX::FUZZ::getScratchFolder() + "/c.bin";
    return s_strFile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::string colon = FileName::POSIX2HFSPath(path);

    FileContainer::isContainerFile(FileName(colon), nullptr);
    FileManager::existsFile(FileName(colon + "<a"));
    FileManager::getFileSize(FileName(colon + "<<7>"));
    for (const char* subpath : {"<a", "<<7>", "<a<b"})
    {
        FileStream stream;
        if (stream.open(FileName(colon + subpath), IStorage::eAccessRead, IStorage::eLockNone))
        {
            std::uint8_t buffer[256];
            while (stream.readRaw(buffer, sizeof buffer) == sizeof buffer)
            {
            }
        }
    }
    {
        FileStream item;
        if (item.open(FileName(colon + "<a"), IStorage::eAccessReadWrite, IStorage::eLockNone))
        {
            static const std::uint8_t s_aBytes[64] = {};
            item.writeRaw(s_aBytes, sizeof s_aBytes);
        }
    }
    // Removed rather than emptied by the next input: ext4 writes a file that was truncated to nothing out
    // to the disk when it is closed, which made each input wait for the disk.
    std::remove(path.c_str());
    return 0;
}

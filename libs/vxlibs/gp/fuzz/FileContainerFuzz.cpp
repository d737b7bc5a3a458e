// Reads arbitrary bytes as a file container: detection, meta headers, tables of contents, integrity and
// look-ups by name and by id.
#include "vx/gp/MemoryStorage.h"

#include "FileContainerReader.h"

#include <cstdint>
#include <vector>

using namespace VX::GP;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    MemoryStorage storage;
    storage.init(IStorage::eAccessRead, bytes.data(), bytes.size());

    std::vector<FileContainer::tMetaHeader> headers;
    DETAIL::detectContainer(storage, &headers);
    DETAIL::tMetaHeaderScan scan;
    DETAIL::scanMetaHeaders(storage, scan);

    std::vector<FileContainerParser::tTocTableInfo> tocs;
    std::uint32_t version = 1;
    DETAIL::readTocsFromRange(storage, tocs, 0, std::uint64_t(INT64_MAX), version);
    DETAIL::checkTocIntegrity(storage, tocs);

    const auto onePart = [](std::uint64_t, std::int64_t& index, std::int64_t& start)
    {
        index = 0;
        start = 0;
        return true;
    };
    for (std::uint32_t asked : {FileContainer::s_nAnyVersion, 2u})
    {
        FileContainerParser::tContentParseInfo info;
        if (DETAIL::findItemByName(storage, tocs, "a", asked, info, onePart) ||
            DETAIL::findItemById(storage, tocs, 7, asked, info, onePart))
        {
            // Read the item through the same window a file stream would use.
            storage.seek64(static_cast<std::int64_t>(info.m_aRange.m_nStart), IStorage::eSeekStart);
            std::uint8_t buffer[64];
            storage.read(buffer,
                         sizeof buffer < info.m_aRange.m_nLength ? sizeof buffer : info.m_aRange.m_nLength);
        }
    }
    return 0;
}

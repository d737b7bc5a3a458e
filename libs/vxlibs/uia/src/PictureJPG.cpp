#include "vx/uia/Picture.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/gp/IStorage.h"
#include "vx/gp/Stream.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// The warning codes.
#include <jerror.h>
#include <lcms2.h>

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace VX::UIA
{
namespace
{

constexpr std::size_t s_nSourceBufferSize = 512;

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    /// The compressed data ended (a marker or the file's end) before the picture was complete.
    bool truncated = false;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

/// Warnings are not printed; the one that tells of data ending early stops the decode, since the
/// library would otherwise go on making up every remaining line from nothing.
void noteWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<JpegError*>(info->err)->truncated = true;
}

/// How often, on average, the scans of a progressive file may pass over each block of the picture. The
/// usual progressions pass over a block some 3 to 10 times; a file whose scans each cover every block
/// again and again (a few bytes a scan) would otherwise decode for a minute. Each pass over the largest
/// picture the size checks let through costs some 15 ms of work, so the refusal comes after 0.2 s.
constexpr std::int64_t s_nMaxPassesPerBlock = 12;

/// Counts the blocks the scans of a progressive file cover, from the decoder's progress calls (made at
/// least once per scan before its data is read); past the budget the decode stops with a trace.
struct ScanBudget
{
    jpeg_progress_mgr manager;
    JpegError* error;
    int nLastScan = 0;
    std::int64_t nBlocksDone = 0;
    std::int64_t nBudget = 0;
};

std::int64_t blocksOf(const jpeg_component_info& component)
{
    return std::int64_t(component.width_in_blocks) * component.height_in_blocks;
}

void countScan(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* budget = reinterpret_cast<ScanBudget*>(info->progress);
    if (info->input_scan_number == budget->nLastScan || info->comps_in_scan <= 0)
        return;
    budget->nLastScan = info->input_scan_number;
    for (int i = 0; i < info->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (info->cur_comp_info[i] != nullptr)
            budget->nBlocksDone += blocksOf(*info->cur_comp_info[i]);
    if (budget->nBlocksDone <= budget->nBudget)
        return;
    GP::DebugTrace::printLine(
        "+UIA.Picture",
        GP::format("JPEG picture of %ux%u refused: its progressive scans pass over its blocks more than %d "
                   "times (%d scans so far)",
                   unsigned(info->image_width), unsigned(info->image_height), int(s_nMaxPassesPerBlock),
                   info->input_scan_number));
    std::longjmp(budget->error->jump, 1);
}

/// Pulls the compressed data from the stream through a small buffer. A stream that delivers nothing
/// makes the source suspend, which fails the header or scanline read instead of inventing data.
struct StreamSource
{
    jpeg_source_mgr manager;
    GP::Stream* stream;
    JOCTET buffer[s_nSourceBufferSize];
};

void initSource(j_decompress_ptr info)
{
    info->src->next_input_byte = nullptr;
    info->src->bytes_in_buffer = 0;
}

boolean fillBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    const std::size_t got = source->stream->readRaw(source->buffer, s_nSourceBufferSize);
    if (got == 0)
        return FALSE;
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

void skipData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    const std::size_t skip = std::size_t(count);
    if (skip <= source->manager.bytes_in_buffer)
    {
        source->manager.next_input_byte += skip;
        source->manager.bytes_in_buffer -= skip;
        return;
    }
    const std::size_t rest = skip - source->manager.bytes_in_buffer;
    source->manager.next_input_byte = nullptr;
    source->manager.bytes_in_buffer = 0;
    if (GP::IStorage* storage = source->stream->getStorage())
        storage->seek64(GP::s64(rest), GP::IStorage::eSeekCurrent);
}

void termSource(j_decompress_ptr) {}

/// The compressed bytes the decoder has not consumed yet: those in the buffer and the rest of the
/// storage. Unknown (a storage that cannot tell its position) counts as unlimited.
std::int64_t remainingBytes(StreamSource& source)
{
    const std::int64_t buffered = std::int64_t(source.manager.bytes_in_buffer);
    GP::IStorage* storage = source.stream->getStorage();
    if (storage == nullptr)
        return INT64_MAX / Picture::s_nMaxPixelsPerByte;
    const GP::s64 position = storage->getPos64();
    if (position < 0)
        return INT64_MAX / Picture::s_nMaxPixelsPerByte;
    storage->seek64(0, GP::IStorage::eSeekEnd);
    const GP::s64 end = storage->getPos64();
    storage->seek64(position, GP::IStorage::eSeekStart);
    return buffered + (end > position ? end - position : 0);
}

/// The embedded ICC profile from the saved APP2 markers; empty when there is none or it is inconsistent.
std::vector<std::uint8_t> collectIccProfile(j_decompress_ptr info)
{
    static const char s_aTag[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
    std::map<int, jpeg_saved_marker_ptr> chunks;
    int chunkCount = -1;
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker; marker = marker->next)
    {
        if (marker->marker != JPEG_APP0 + 2 || marker->data_length < 14 ||
            std::memcmp(marker->data, s_aTag, sizeof(s_aTag)) != 0)
            continue;
        const int sequence = marker->data[12];
        const int count = marker->data[13];
        if (chunkCount >= 0 && count != chunkCount)
            return {};
        chunkCount = count;
        if (sequence == 0 || sequence > count || chunks.count(sequence))
            return {};
        chunks[sequence] = marker;
    }
    if (chunkCount <= 0)
        return {};
    std::vector<std::uint8_t> profile;
    for (int sequence = 1; sequence <= chunkCount; ++sequence)
    {
        auto found = chunks.find(sequence);
        if (found == chunks.end())
            return {};
        profile.insert(profile.end(), found->second->data + 14,
                       found->second->data + found->second->data_length);
    }
    return profile;
}

/// Little CMS handles of one decode, released on every path.
struct ColourTransform
{
    cmsHPROFILE input = nullptr;
    cmsHPROFILE output = nullptr;
    cmsHTRANSFORM transform = nullptr;

    ~ColourTransform()
    {
        if (transform)
            cmsDeleteTransform(transform);
        if (input)
            cmsCloseProfile(input);
        if (output)
            cmsCloseProfile(output);
    }
};

/// Converts one decoded row to picture words when no profile applies.
void convertWithoutProfile(J_COLOR_SPACE space, bool adobeInverted, const JSAMPLE* in, std::uint32_t* out,
                           JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x)
    {
        std::uint32_t r = 0, g = 0, b = 0;
        switch (space)
        {
        case JCS_GRAYSCALE:
            r = g = b = in[x];
            break;
        case JCS_RGB:
            r = in[3 * x];
            g = in[3 * x + 1];
            b = in[3 * x + 2];
            break;
        default:
        {
            // Plain ink arithmetic; Adobe files store the inks inverted.
            std::uint32_t c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
            if (!adobeInverted)
            {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            r = c * k / 255;
            g = m * k / 255;
            b = y * k / 255;
            break;
        }
        }
        out[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

/// The decode proper; everything changed after setjmp lives in the caller's frame or the picture.
bool decodeJpeg(Picture& picture, jpeg_decompress_struct& info, JpegError& error, StreamSource& source,
                ColourTransform& colour, std::vector<JSAMPLE>& row, ScanBudget& budget)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_decompress(&info);
    info.src = &source.manager;
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.image_width > JDIMENSION(Picture::s_nMaxDimension) ||
        info.image_height > JDIMENSION(Picture::s_nMaxDimension))
        return false;
    // Refused before the decoder allocates its buffers: too many pixels, or far more pixels than the
    // compressed bytes of the stream can describe.
    const std::int64_t pixels = std::int64_t(info.image_width) * info.image_height;
    if (pixels > Picture::s_nMaxPixelCount)
        return false;
    if (pixels > Picture::s_nMaxPixelsPerByte * remainingBytes(source))
        return false;

    bool useProfile = false;
    cmsUInt32Number inputFormat = 0;
    cmsColorSpaceSignature inputSpace = cmsSigRgbData;
    const bool adobeInverted = info.saw_Adobe_marker;
    switch (info.jpeg_color_space)
    {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_RGB:
        info.out_color_space = JCS_RGB;
        inputFormat = TYPE_RGB_8;
        useProfile = true;
        break;
    case JCS_YCbCr:
        info.out_color_space = JCS_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        inputFormat = adobeInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        inputSpace = cmsSigCmykData;
        useProfile = true;
        break;
    default:
        return false;
    }

    if (useProfile)
    {
        const std::vector<std::uint8_t> profile = collectIccProfile(&info);
        if (!profile.empty())
        {
            colour.input = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
            if (!colour.input || cmsGetColorSpace(colour.input) != inputSpace)
                return false;
            colour.output = cmsCreate_sRGBProfile();
            if (!colour.output)
                return false;
            colour.transform = cmsCreateTransform(colour.input, inputFormat, colour.output, TYPE_BGRA_8,
                                                  INTENT_PERCEPTUAL, 0);
            if (!colour.transform)
                return false;
        }
    }

    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    if (info.progressive_mode)
    {
        // A progressive file reads all its scans in `jpeg_start_decompress`: the budget is set first.
        std::int64_t blocks = 0;
        for (int i = 0; i < info.num_components; ++i)
            blocks += blocksOf(info.comp_info[i]);
        budget.nBudget = s_nMaxPassesPerBlock * blocks;
        budget.error = &error;
        budget.manager.progress_monitor = countScan;
        info.progress = &budget.manager;
    }
    if (!jpeg_start_decompress(&info))
        return false;
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    if (width > Picture::s_nMaxDimension || height > Picture::s_nMaxDimension)
        return false;
    if (!picture.sizeForReading(width, height))
        return false;
    std::memset(picture.getPixels(), 0xFF, std::size_t(width) * height * 4);
    row.resize(std::size_t(info.output_components) * info.output_width);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1 || error.truncated)
            return false;
        std::uint32_t* out = picture.getPixels() + std::size_t(y) * width;
        if (colour.transform)
            cmsDoTransform(colour.transform, row.data(), out, cmsUInt32Number(width));
        else
            convertWithoutProfile(info.out_color_space, adobeInverted, row.data(), out, info.output_width);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool Picture::readJPG(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.emit_message = noteWarning;
    StreamSource source{};
    source.stream = &stream;
    source.manager.init_source = initSource;
    source.manager.fill_input_buffer = fillBuffer;
    source.manager.skip_input_data = skipData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = termSource;
    ColourTransform colour;
    std::vector<JSAMPLE> row;
    ScanBudget budget{};
    const bool ok = decodeJpeg(*this, info, error, source, colour, row, budget);
    jpeg_destroy_decompress(&info);
    if (ok && detectAlpha)
        m_bAlphaChannel = false;
    return ok;
}

bool Picture::readDetect(GP::Stream& stream, eOrientation orientation, bool detectAlpha)
{
    GP::IStorage* storage = stream.getStorage();
    const GP::s64 start = storage ? storage->getPos64() : -1;
    auto rewind = [&]
    {
        if (storage)
            storage->seek64(start, GP::IStorage::eSeekStart);
    };
    if (readPNG(stream, orientation, detectAlpha))
        return true;
    rewind();
    if (readJPG(stream, orientation, detectAlpha))
        return true;
    rewind();
    return readTGA(stream, orientation, detectAlpha);
}

} // namespace VX::UIA

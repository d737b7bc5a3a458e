/*
 * Lets another process drive a simulated USB bus through a local stream socket, with one text line
 * per command and one answer line that starts with "ok" or "error". On the server side received
 * bytes gather in a buffer per connection, each whole line goes through handleCommand() to the
 * bus, the FX2 driver or the fake sequencer, and the answer is written before the next line is
 * looked at. Words are views into that buffer, so a command has to be finished before the buffer
 * is shifted. Queued handlers keep the server alive and test its owner pointer, which stop()
 * clears. The client side blocks: connect() comes first, then each request() sends a line and
 * waits for its answer.
 */
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/testing/DisplayDecoding.h"
#include "vx/hwl2/testing/FakeAlsaSequencer.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/uia/Picture.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace VX::HWL2::TESTING
{

namespace
{

/// The words of `line` into `words`, as views of the line: a report's bytes come as one long word, on the
/// path whose latency the benchmarks hold against a plain program's, and are decoded where they lie.
template <char Separator>
constexpr bool isSeparator(char ch)
{
    // Every separator but the given one is at most a space: a word's character is told by one comparison.
    if constexpr (Separator == ' ')
        return static_cast<unsigned char>(ch) <= ' ' && (ch == ' ' || ch == '\t' || ch == '\r');
    else
        return ch == Separator || ch == '\r';
}

/// Where the word that starts at `p` ends. Where words are parted by spaces only a character no greater
/// than a space can end one, so a report's long word is passed over eight characters at a time while none
/// of them is.
template <char Separator>
const char* findWordEnd(const char* p, const char* end)
{
    if constexpr (Separator == ' ')
    {
        // Multiplying by this repeats a byte value in all eight places: times 0x21 it subtracts
        // 0x21 from each byte, times 0x80 it keeps the top bits. For eight 'a' (0x61) each
        // difference is 0x40, no top bit is set and the block is skipped. The ~block term keeps
        // bytes from 0x80 up from being taken for small ones.
        constexpr std::uint64_t s_nOnes = 0x0101010101010101ull;
        // Only whole blocks inside the text are loaded, so nothing beyond `end` is read; the last
        // zero to seven characters are left to the loop below.
        while (end - p >= 8)
        {
            std::uint64_t block = 0;
            // Copied rather than read through a cast pointer, because a word may start at any
            // address.
            std::memcpy(&block, p, sizeof block);
            // Sets a byte's top bit for some byte below 0x21 if and only if there is one.
            if (((block - s_nOnes * 0x21) & ~block & s_nOnes * 0x80) != 0)
                break;
            p += 8;
        }
    }
    // Finds the exact end within the block that stopped the loop above. A control character that
    // is no separator also stops that loop; it is passed over here and stays part of the word.
    while (p != end && !isSeparator<Separator>(*p))
        ++p;
    return p;
}

// Separators in a row, in front or at the end give no empty words: "a::b" split at ':' yields "a"
// and "b". Callers rely on this when they look at a word's last character. The views point into
// `line` and are valid only as long as its characters stay in place.
template <char Separator = ' '>
void splitWords(std::string_view line, std::vector<std::string_view>& words)
{
    // Clearing keeps the vector's capacity, so a vector that is passed in again need not allocate
    // for each line.
    words.clear();
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    while (p != end)
    {
        if (isSeparator<Separator>(*p))
        {
            ++p;
            continue;
        }
        const char* const start = p;
        p = findWordEnd<Separator>(p, end);
        words.push_back(line.substr(std::size_t(start - begin), std::size_t(p - start)));
    }
}

template <char Separator>
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    splitWords<Separator>(line, words);
    return words;
}

/// strtoul's reading (0x hex, 0 octal, else decimal), of the whole word.
bool parseNumber(std::string_view text, unsigned long limit, unsigned long& value)
{
    // strtoul would take a minus sign and wrap the number round to a huge one, so it is refused
    // beforehand.
    if (text.empty() || text[0] == '-')
        return false;
    // A handle (the bus numbers them from 2^31 on): a decimal number of no more digits than always fit,
    // read here.
    if (text.size() <= std::size_t(std::numeric_limits<unsigned long>::digits10) && text[0] >= '1' &&
        text[0] <= '9' &&
        std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    {
        // Cannot overflow, as the number of digits was limited above. `value` is written even when
        // the number then exceeds `limit`, so callers may use it only after a true result.
        value = 0;
        for (char ch : text)
            value = value * 10 + unsigned(ch - '0');
        return value <= limit;
    }
    // strtoul reads up to a zero: a short word is copied to room on the stack, only a longer one (zeros in
    // front) into a string.
    char room[32];
    std::string longer;
    const char* digits = room;
    // At most 31 characters go into the room, which leaves one place for the closing zero.
    if (text.size() < sizeof(room))
    {
        std::memcpy(room, text.data(), text.size());
        room[text.size()] = '\0';
    }
    else
        digits = (longer = std::string(text)).c_str();
    char* end = nullptr;
    // strtoul reports overflow through errno but does not reset it on success, so an older error
    // would otherwise be taken for this call's.
    errno = 0;
    value = std::strtoul(digits, &end, 0);
    // The end pointer must have reached the last character: "12x" stops at the 'x' and is refused,
    // and so is a text with a zero byte inside.
    return errno == 0 && end == digits + text.size() && value <= limit;
}

/// The value of each hex digit, 0xFF for every other character.
constexpr std::array<std::uint8_t, 256> s_arrHexDigits = []
{
    std::array<std::uint8_t, 256> digits = {};
    for (std::size_t ch = 0; ch < digits.size(); ++ch)
    {
        digits[ch] = ch >= '0' && ch <= '9'   ? std::uint8_t(ch - '0')
                     : ch >= 'a' && ch <= 'f' ? std::uint8_t(ch - 'a' + 10)
                     : ch >= 'A' && ch <= 'F' ? std::uint8_t(ch - 'A' + 10)
                                              : std::uint8_t(0xFF);
    }
    return digits;
}();

int hexDigit(char ch)
{
    // The cast matters where char is signed: a character from 0x80 up would otherwise be a
    // negative index.
    const std::uint8_t digit = s_arrHexDigits[static_cast<unsigned char>(ch)];
    return digit != 0xFF ? digit : -1;
}

/// Hex text into `bytes`, whose room is kept for the next report.
bool parseBytes(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    // An empty text is valid and gives no bytes. The vector is overwritten from here on, so after
    // a false result its content is of no use.
    bytes.resize(text.size() / 2);
    const unsigned char* digits = reinterpret_cast<const unsigned char*>(text.data());
    std::uint8_t* out = bytes.data();
    // A digit's value is below 16: one test of both finds a character that is none.
    unsigned invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const unsigned high = s_arrHexDigits[digits[2 * i]];
        const unsigned low = s_arrHexDigits[digits[2 * i + 1]];
        invalid |= high | low;
        // "3f" gives 3 and 15, thus 0x3F, and `invalid` ends as 15. For "3g" the second lookup
        // gives 0xFF, which lifts `invalid` to 16 or more whatever the other digits are.
        out[i] = std::uint8_t(high << 4 | low);
    }
    return invalid < 16;
}

// Two lower-case digits for each byte, the form parseBytes() reads back. No bytes give an empty
// text, so an answer built from it ends in a bare space.
std::string hexText(const std::vector<std::uint8_t>& bytes)
{
    static const char* s_szDigits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes)
    {
        text += s_szDigits[byte >> 4];
        text += s_szDigits[byte & 15];
    }
    return text;
}

// Commands are split at spaces, so a name with a space in it has to come as "%20": 2 * 16 + 0 =
// 32. A '%' without two hex digits behind it fails the whole text, and `decoded` then holds only
// the part before it.
bool percentDecode(std::string_view text, std::string& decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || hexDigit(text[i + 1]) < 0 || hexDigit(text[i + 2]) < 0)
            return false;
        decoded += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

/// "SUBCLASS:NUMBER:EP,EP": endpoints as address plus b (bulk) or i (interrupt).
bool parseInterface(std::string_view text, tVirtualInterface& interface)
{
    // Empty parts are dropped by the split, so "1::0x81b" has two parts and is refused rather than
    // read with a number of zero.
    const std::vector<std::string_view> parts = splitWords<':'>(text);
    unsigned long subclass = 0;
    unsigned long number = 0;
    if (parts.size() != 3 || !parseNumber(parts[0], 0xFF, subclass) || !parseNumber(parts[1], 0xFF, number))
        return false;
    interface.nSubclass = std::uint8_t(subclass);
    interface.aInterface.nNumber = std::uint8_t(number);
    for (std::string_view endpointText : splitWords<','>(parts[2]))
    {
        // The last character is always the kind, even where it could be a hex digit: "0x81b" is
        // address 0x81 and bulk, while "0x0b" is address 0 and refused below. back() needs a word
        // that is not empty, which splitWords() ensures.
        const char kind = endpointText.back();
        unsigned long address = 0;
        if ((kind != 'b' && kind != 'i') ||
            !parseNumber(endpointText.substr(0, endpointText.size() - 1), 0xFF, address) ||
            (address & 0x7F) == 0)
            return false;
        // In USB the top bit of an endpoint address gives the direction and the low bits the
        // number, so 0x81 is endpoint 1 towards the host. Number 0 is the control endpoint and was
        // refused above. Transfer types 2 and 3 are USB's codes for bulk and interrupt.
        XMOSDevice::OSImpl::tEndpoint endpoint;
        endpoint.nAddress = std::uint8_t(address);
        endpoint.nTransferType = kind == 'b' ? 2 : 3;
        endpoint.bIn = (address & 0x80) != 0;
        endpoint.nMaxPacketSize = kind == 'b' ? 512 : 64;
        // Endpoints are added as they are read, so a later bad one leaves the earlier ones in
        // `interface`; the caller must drop it after a false result.
        interface.aInterface.collEndpoints.push_back(endpoint);
    }
    return true;
}

// These words go out in the answer to "writes", so a change here changes what clients have to
// parse.
const char* kindName(tVirtualWrite::eKind kind)
{
    switch (kind)
    {
    case tVirtualWrite::eOutputReport:
        return "output";
    case tVirtualWrite::eFeatureReport:
        return "feature";
    case tVirtualWrite::eBulkTransfer:
        return "bulk";
    case tVirtualWrite::eInterruptTransfer:
        return "interrupt";
    }
    return "?";
}

} // namespace

/// The listener and its connections; handlers hold it (and so the bus) while they are queued.
class VirtualUSBControlChannel::tServer : public std::enable_shared_from_this<tServer>
{
public:
    using tProtocol = boost::asio::local::stream_protocol;

    // The owner is held as a plain pointer and not kept alive. It has to call close() before it
    // goes, which clears the pointer.
    tServer(boost::asio::io_context& loop, VirtualUSBControlChannel& owner)
        : m_aAcceptor(loop), m_pOwner(&owner)
    {
    }

    /// The socket is bound under a passing name and renamed to `path` once it listens, so that a client
    /// that sees the name appear can connect at once.
    bool listen(const std::string& path)
    {
        // Both names are removed first, because bind fails on a path that already exists, such as
        // a socket file left by an earlier run.
        const std::string binding = path + ".new";
        ::unlink(path.c_str());
        ::unlink(binding.c_str());
        // Each step runs only while no earlier one has failed, so the first error is the one that
        // decides at the end.
        boost::system::error_code error;
        m_aAcceptor.open(tProtocol(), error);
        if (!error)
            m_aAcceptor.bind(tProtocol::endpoint(binding), error);
        if (!error)
            m_aAcceptor.listen(8, error);
        if (!error && ::rename(binding.c_str(), path.c_str()) != 0)
            error = boost::system::error_code(errno, boost::system::system_category());
        if (error)
        {
            ::unlink(binding.c_str());
            return false;
        }
        // Kept only after success: close() removes this path, and must not remove a name this
        // server did not put there.
        m_strPath = path;
        accept();
        return true;
    }

    // The owner is cleared first, so a handler that is already queued finds null and returns.
    // Closing the sockets then lets the pending operations end with an error. There is no lock on
    // this state, so close() must not run at the same time as a handler on the loop.
    void close()
    {
        m_pOwner = nullptr;
        boost::system::error_code ignored;
        m_aAcceptor.close(ignored);
        for (const std::weak_ptr<tProtocol::socket>& weak : m_collSockets)
        {
            if (auto socket = weak.lock())
                socket->close(ignored);
        }
        m_collSockets.clear();
        if (!m_strPath.empty())
            ::unlink(m_strPath.c_str());
    }

private:
    // What one client needs between handlers. The pending handler holds it by shared pointer, so a
    // connection ends simply by no further operation being started: the last reference goes and
    // the socket closes.
    struct tConnection
    {
        explicit tConnection(boost::asio::io_context& loop)
            : pSocket(std::make_shared<tProtocol::socket>(loop)), pInput(new char[s_nMaxLine])
        {
        }
        // Shared so that the server can keep a weak reference for close() without holding up the
        // end of a connection.
        std::shared_ptr<tProtocol::socket> pSocket;
        /// What was received and not yet taken as lines: the first `nFilled` bytes, of which the first
        /// `nChecked` hold no line end.
        std::unique_ptr<char[]> pInput;
        std::size_t nFilled = 0;
        // Spares a second search of the same bytes when a long line arrives in many pieces.
        std::size_t nChecked = 0;
        // Kept here rather than in a local, since a write that goes on asynchronously still reads
        // from it after answer() has returned.
        std::string strAnswer;
    };

    void accept()
    {
        auto connection = std::make_shared<tConnection>(
            static_cast<boost::asio::io_context&>(m_aAcceptor.get_executor().context()));
        // The handler's reference keeps the server alive while the accept is pending.
        // shared_from_this() needs the server to be owned by a shared pointer already, as start()
        // arranges before it calls listen().
        auto self = shared_from_this();
        m_aAcceptor.async_accept(*connection->pSocket,
                                 [self, connection](const boost::system::error_code& error)
                                 {
                                     if (error || self->m_pOwner == nullptr)
                                         return;
                                     // Answers are written at once where the socket takes them.
                                     boost::system::error_code ignored;
                                     // Without this, write_some() in answer() would hold up the
                                     // whole loop while a slow client does not read.
                                     connection->pSocket->non_blocking(true, ignored);
                                     self->m_collSockets.push_back(connection->pSocket);
                                     self->serve(connection);
                                     // Each accept takes one connection, so the next is asked for
                                     // here. After an error or close() this is not reached and the
                                     // chain ends.
                                     self->accept();
                                 });
    }

    /// Carries out the next whole line that was received, else reads on. One line at a time, each answered
    /// before the next is looked at.
    void serve(const std::shared_ptr<tConnection>& connection)
    {
        // A call posted before close() can still run after it.
        if (m_pOwner == nullptr)
            return;
        char* const input = connection->pInput.get();
        const char* const end = static_cast<const char*>(
            std::memchr(input + connection->nChecked, '\n', connection->nFilled - connection->nChecked));
        if (end == nullptr)
        {
            // Everything so far holds no line end, so the next search starts at the bytes still to
            // come.
            connection->nChecked = connection->nFilled;
            read(connection);
            return;
        }
        // The words are taken where they lie in the input, the line end left out.
        const std::size_t length = std::size_t(end - input);
        // The command works on views into `input`, so it has to be finished, with its answer held
        // as a separate string, before the move below overwrites them.
        connection->strAnswer = m_pOwner->handleCommand(std::string_view(input, length));
        connection->strAnswer += '\n';
        // The line and its line end are taken out. With "list\nwr" received, 7 bytes are filled
        // and the length is 4, so the 2 bytes of "wr" remain and move to the front.
        connection->nFilled -= length + 1;
        std::memmove(input, end + 1, connection->nFilled);
        // The bytes moved to the front have not been searched up to their end and may hold another
        // whole line.
        connection->nChecked = 0;
        // False means that serving must not go on here: either the connection has failed, or the
        // write's handler calls serve() again once the rest is out.
        if (!answer(connection))
            return;
        if (connection->nFilled == 0)
        {
            read(connection);
            return;
        }
        // More was sent at once: what the command queued on the loop (a plugged device's arrival) runs
        // before the next line, as when each line comes by itself.
        auto self = shared_from_this();
        boost::asio::post(m_aAcceptor.get_executor(), [self, connection] { self->serve(connection); });
    }

    /// Writes the answer: true when the socket took it whole at once, else it is written on the loop and
    /// serving goes on from there.
    bool answer(const std::shared_ptr<tConnection>& connection)
    {
        boost::system::error_code error;
        const std::size_t written =
            connection->pSocket->write_some(boost::asio::buffer(connection->strAnswer), error);
        // A full socket buffer is no failure: nothing was written, and the whole answer goes to
        // the asynchronous write below.
        if (error == boost::asio::error::would_block || error == boost::asio::error::try_again)
            error = {};
        if (error)
            return false;
        if (written == connection->strAnswer.size())
            return true;
        auto self = shared_from_this();
        // The buffer points into strAnswer, which stays unchanged until the handler runs, because
        // no read or further command is started for this connection before then.
        boost::asio::async_write(*connection->pSocket,
                                 boost::asio::buffer(connection->strAnswer.data() + written,
                                                     connection->strAnswer.size() - written),
                                 [self, connection](const boost::system::error_code& writeError, std::size_t)
                                 {
                                     if (!writeError && self->m_pOwner != nullptr)
                                         self->serve(connection);
                                 });
        return false;
    }

    void read(const std::shared_ptr<tConnection>& connection)
    {
        // A line beyond the limit ends the connection.
        if (connection->nFilled == s_nMaxLine)
            return;
        // Reading starts only when the buffer is empty or holds one unfinished line, so a full
        // buffer means a line that can never be completed.
        auto self = shared_from_this();
        connection->pSocket->async_read_some(
            boost::asio::buffer(connection->pInput.get() + connection->nFilled,
                                s_nMaxLine - connection->nFilled),
            [self, connection](const boost::system::error_code& error, std::size_t length)
            {
                // A closed channel or a gone peer ends the connection.
                if (error || self->m_pOwner == nullptr)
                    return;
                connection->nFilled += length;
                self->serve(connection);
            });
    }

    tProtocol::acceptor m_aAcceptor;
    // Null once close() has run; handlers test it before they go on.
    VirtualUSBControlChannel* m_pOwner;
    // Entries of ended connections are expired, and close() passes over them.
    std::vector<std::weak_ptr<tProtocol::socket>> m_collSockets;
    std::string m_strPath;
};

// The bus is used without a test and must not be null. The driver may be null: the fx2 commands
// then answer with an error.
VirtualUSBControlChannel::VirtualUSBControlChannel(std::shared_ptr<VirtualUSBBus> bus,
                                                   std::shared_ptr<SimulatedFX2Driver> driver)
    : m_pBus(std::move(bus)), m_pDriver(std::move(driver))
{
}

// Handlers may still be queued on the loop, and stop() clears their pointer to this object before
// it is gone.
VirtualUSBControlChannel::~VirtualUSBControlChannel()
{
    stop();
}

// A running server is stopped first, so after a failed start there is none, not the old one.
bool VirtualUSBControlChannel::start(boost::asio::io_context& loop, const std::string& path)
{
    stop();
    auto server = std::make_shared<tServer>(loop, *this);
    if (!server->listen(path))
        return false;
    m_pServer = server;
    return true;
}

// May be called again without a start in between. Handlers still queued hold the server
// themselves, so it can outlive the reset.
void VirtualUSBControlChannel::stop()
{
    if (m_pServer)
        m_pServer->close();
    m_pServer.reset();
}

// Reads "plug KIND key=value ..." and answers with the new device's handle. All arguments are read
// before anything is plugged, so a bad one leaves the bus and the driver as they were.
std::string VirtualUSBControlChannel::plug(const std::vector<std::string_view>& words)
{
    if (words.size() < 2 || (words[1] != "hid" && words[1] != "usb" && words[1] != "fx2"))
        return "error plug needs hid, usb or fx2";
    const bool fx2 = words[1] == "fx2";
    if (fx2 && !m_pDriver)
        return "error no legacy driver";
    tVirtualDevice device;
    tSimulatedFX2Device script;
    std::map<std::uint8_t, std::vector<std::uint8_t>> features;
    bool bVendor = false;
    bool bProduct = false;
    for (std::size_t i = 2; i < words.size(); ++i)
    {
        // The first '=' parts key and value, so the value may contain others.
        const std::size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return "error bad argument " + std::string(words[i]);
        const std::string_view key = words[i].substr(0, equals);
        const std::string_view value = words[i].substr(equals + 1);
        unsigned long number = 0;
        std::string text;
        std::vector<std::uint8_t> bytes;
        // Each branch tests the key and its value together. A known key with a bad value, or one
        // that does not fit the kind of device, thus falls through to the "bad argument" answer at
        // the end.
        if (key == "vendor" && parseNumber(value, 0xFFFF, number))
        {
            device.aInfo.nVendorId = std::uint16_t(number);
            bVendor = true;
        }
        else if (key == "product" && parseNumber(value, 0xFFFF, number))
        {
            device.aInfo.nProductId = std::uint16_t(number);
            bProduct = true;
        }
        else if (key == "version" && parseNumber(value, 0xFFFF, number))
            device.aInfo.nVersion = std::uint16_t(number);
        else if (key == "max-input" && parseNumber(value, 0x10000, number))
            device.nMaxInputReportSize = std::uint32_t(number);
        else if (key == "numbered" && (value == "0" || value == "1"))
            device.bNumberedReports = value == "1";
        else if (key == "fail" && !fx2 && parseNumber(value, 7, number))
            device.nFailures = std::uint32_t(number);
        else if (key == "serial" && percentDecode(value, text))
            device.aInfo.strSerialNumber = text;
        else if (key == "manufacturer" && percentDecode(value, text))
            device.aInfo.strManufacturer = text;
        else if (key == "name" && percentDecode(value, text))
            device.aInfo.strProductName = text;
        else if (key == "interface" && !fx2)
        {
            tVirtualInterface interface;
            if (!parseInterface(value, interface))
                return "error bad interface " + std::string(value);
            device.collInterfaces.push_back(interface);
        }
        else if (key == "feature" && words[1] == "hid")
        {
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || !parseNumber(value.substr(0, colon), 0xFF, number) ||
                !parseBytes(value.substr(colon + 1), bytes))
                return "error bad feature " + std::string(value);
            // "3:0a0b" stores the bytes 0x0A and 0x0B under report 3. Giving the same number again
            // replaces the earlier bytes.
            features[std::uint8_t(number)] = bytes;
        }
        else if (key == "caps" && fx2 && parseBytes(value, bytes) && bytes.size() == script.aSpec.size())
            std::copy(bytes.begin(), bytes.end(), script.aSpec.begin());
        else if (key == "midi-ports" && fx2 && parseNumber(value, 0xFFFF, number))
            script.nMidiPorts = std::uint16_t(number);
        else
            return "error bad argument " + std::string(words[i]);
    }
    // Flags are used because 0 is accepted as an id and could not be told from one that was never
    // given.
    if (!bVendor || !bProduct)
        return "error plug needs vendor and product";
    if (!fx2)
    {
        // The arrival reaches the discoveries on the loop later, after the presets.
        const USBDeviceOSHandle plugged =
            words[1] == "hid" ? m_pBus->plugHID(device) : m_pBus->plugUSB(device);
        for (const auto& feature : features)
            m_pBus->setFeatureReport(plugged, feature.first, feature.second);
        return "ok " + std::to_string(plugged);
    }
    // The driver keeps its own description of the device, so the identity read above is copied for
    // it and both sides report the same one.
    script.nVendorId = device.aInfo.nVendorId;
    script.nProductId = device.aInfo.nProductId;
    script.strSerialNumber = device.aInfo.strSerialNumber;
    script.strProductName = device.aInfo.strProductName;
    script.strManufacturer = device.aInfo.strManufacturer;
    script.nVersion = device.aInfo.nVersion;
    const USBDeviceOSHandle plugged = m_pBus->plugUSB(device);
    // The driver can be told only now, since the handle it files the device under comes from the
    // bus.
    m_pDriver->addDevice(plugged, script);
    return "ok " + std::to_string(plugged);
}

// Each command checks its number of words in its own condition, so a known command with the wrong
// arguments ends in "bad command". The caller has made sure that there is a driver.
std::string VirtualUSBControlChannel::handleFX2Command(std::string_view command, USBDeviceOSHandle handle,
                                                       const std::vector<std::string_view>& words)
{
    std::vector<std::uint8_t> bytes;
    if (command == "fx2-input" && words.size() == 4 && parseBytes(words[3], bytes))
    {
        // The preset stands for "digital"; any name other than the three is refused.
        FX2::eAsyncCmd stamped = FX2::eAsyncDigitalTS;
        if (words[2] == "analog")
            stamped = FX2::eAsyncAnalogTS;
        else if (words[2] == "encoders")
            stamped = FX2::eAsyncERPTS;
        else if (words[2] != "digital")
            return "error bad stream " + std::string(words[2]);
        // The plain command of a stream is its time-stamped one minus 6.
        const bool done = m_pDriver->completeStream(handle, stamped, bytes, 1, 0) ||
                          m_pDriver->completeStream(handle, FX2::eAsyncCmd(stamped - 6), bytes, 1, 0);
        // The time-stamped request is tried first and the plain one only if that fails, so the
        // bytes complete at most one of them.
        return done ? "ok" : "error not armed";
    }
    if (command == "fx2-midi-out" && words.size() == 3 && (words[2] == "1" || words[2] == "2"))
    {
        const tFX2Call::eKind kind = words[2] == "1" ? tFX2Call::eMidiPort1 : tFX2Call::eMidiPort2;
        std::string answer = "ok";
        for (const tFX2Call& call : m_pDriver->getCalls(handle))
        {
            // The recorded bytes are an image of this struct, so a call of any other size cannot
            // be read as one and is passed over.
            USBMidiBuffer buffer;
            if (call.nKind != kind || call.collBytes.size() != sizeof(buffer))
                continue;
            std::memcpy(&buffer, call.collBytes.data(), sizeof(buffer));
            // The count comes from the recorded data and is held to the capacity, so that no byte
            // beyond `data` is read.
            const std::size_t count = std::min<std::size_t>(buffer.byteCount, USBMidiBuffer::s_nCapacity);
            answer += " " + hexText(std::vector<std::uint8_t>(buffer.data, buffer.data + count));
        }
        return answer;
    }
    if (command == "fx2-outputs" && words.size() == 3 && (words[2] == "digital" || words[2] == "analog"))
    {
        const tFX2Call::eKind kind =
            words[2] == "digital" ? tFX2Call::eDigitalOutputs : tFX2Call::eAnalogOutputs;
        std::string answer = "ok";
        for (const tFX2Call& call : m_pDriver->getCalls(handle))
        {
            if (call.nKind == kind)
                answer += " " + hexText(call.collBytes);
        }
        return answer;
    }
    if (command == "fx2-display" && words.size() == 3 && (words[2] == "0" || words[2] == "1"))
    {
        // The recorded calls are drawn afresh for every request and for both panels together; the
        // one asked for is picked afterwards.
        UIA::Picture panels[2];
        UIA::Picture* const pictures[2] = {&panels[0], &panels[1]};
        applyST7529Transfers(pictures, m_pDriver->getCalls(handle));
        const UIA::Picture& panel = panels[words[2] == "1" ? 1 : 0];
        std::vector<std::uint8_t> levels;
        levels.reserve(std::size_t(panel.getWidth()) * std::size_t(panel.getHeight()));
        // Row by row from the top, one byte per pixel. On a panel 100 pixels wide, x=3 in row 2 is
        // byte 2 * 100 + 3 = 203, hex digits 406 and 407 counted from 0.
        for (int y = 0; y < panel.getHeight(); ++y)
            for (int x = 0; x < panel.getWidth(); ++x)
                levels.push_back(std::uint8_t(panel.getPixelUC(x, y) & 0xFF));
        return "ok " + hexText(levels);
    }
    return "error bad command " + std::string(command);
}

void VirtualUSBControlChannel::setSequencer(std::shared_ptr<FakeAlsaSequencer> sequencer)
{
    // The host was made on the old sequencer, so it is dropped before that sequencer is let go.
    m_pHost.reset();
    m_pSequencer = std::move(sequencer);
}

// handleCommand() calls this only with a sequencer set and at least one word.
std::string VirtualUSBControlChannel::handleSequencerCommand(const std::vector<std::string_view>& words)
{
    const std::string_view command = words[0];
    std::string client;
    std::string port;
    // Client and port names come percent-encoded because they may hold spaces. A bad encoding
    // makes this false, and the command ends in "bad command".
    const bool named = words.size() == 3 && percentDecode(words[1], client) && percentDecode(words[2], port);
    if (command == "seq-port" && named)
    {
        const auto found = m_pSequencer->findPort(client, port);
        if (!found)
            return "error no such port";
        // std::hex stays in force on the stream, so it covers both numbers.
        std::ostringstream answer;
        answer << "ok caps=0x" << std::hex << found->nCaps << " type=0x" << found->nType;
        return answer.str();
    }
    if (command == "seq-listen" && named)
    {
        // One host serves all listens, so events from several ports gather in one list. It is made
        // anew only when there is none or it is no longer open.
        if (!m_pHost || !m_pHost->isOpen())
            m_pHost = std::make_unique<FakeSequencerHost>(*m_pSequencer, "Host");
        return m_pHost->listenTo(client, port) ? "ok" : "error not subscribed";
    }
    if (command == "seq-received" && words.size() == 1)
    {
        std::string answer = "ok";
        if (m_pHost)
            for (const auto& event : m_pHost->received())
                answer += " " + hexText(event);
        return answer;
    }
    if (command == "seq-away" && words.size() == 1)
    {
        m_pSequencer->goAway();
        // The listener goes with the sequencer. "seq-back" does not bring it back: until the next
        // "seq-listen", "seq-received" answers a bare "ok".
        m_pHost.reset();
        return "ok";
    }
    if (command == "seq-back" && words.size() == 1)
    {
        m_pSequencer->setPresent(true);
        return "ok";
    }
    return "error bad command " + std::string(command);
}

std::string VirtualUSBControlChannel::handleCommand(std::string_view line)
{
    // The words and bytes live in members so that their room is reused from line to line. Two
    // calls must therefore never overlap.
    std::vector<std::string_view>& words = m_vecWords;
    splitWords(line, words);
    if (words.empty())
        return "error empty";
    const std::string_view command = words[0];
    unsigned long handle = 0;
    // Tried for every command, but a failure matters only to those further down that need a
    // handle. An "input" whose hex text is bad is not answered here; it runs through to "bad
    // command".
    const bool bHandle = words.size() >= 2 && parseNumber(words[1], 0xFFFFFFFFul, handle);
    // A report, the command on the way of every control event, is looked for first.
    if (bHandle && words.size() == 3 && command == "input" && parseBytes(words[2], m_vecBytes))
        return m_pBus->feedInputReport(USBDeviceOSHandle(handle), m_vecBytes) ? "ok" : "error not subscribed";

    // "plug", the "seq-" commands and "list" name no device, so they have to come before the test
    // for a handle.
    if (command == "plug")
        return plug(words);
    // rfind from position 0 can match only at the very start, which makes it a test for the
    // prefix.
    if (command.rfind("seq-", 0) == 0)
        return m_pSequencer ? handleSequencerCommand(words) : "error no fake sequencer";
    if (command == "list")
    {
        std::string answer = "ok";
        for (USBDeviceOSHandle plugged : m_pBus->getPlugged())
            answer += " " + std::to_string(plugged);
        return answer;
    }
    if (!bHandle)
        return "error " + std::string(command) + " needs a device handle";
    const auto h = USBDeviceOSHandle(handle);
    unsigned long id = 0;
    std::vector<std::uint8_t>& bytes = m_vecBytes;
    if (command == "unplug" && words.size() == 2)
    {
        // The driver is told for every handle, whatever kind of device it belongs to, and before
        // the bus lets the device go.
        if (m_pDriver)
            m_pDriver->removeDevice(h);
        return m_pBus->unplug(h) ? "ok" : "error not plugged";
    }
    if (command.rfind("fx2-", 0) == 0)
        return m_pDriver ? handleFX2Command(command, h, words) : "error no legacy driver";
    if (command == "state" && words.size() == 2)
        return std::string("ok open=") + (m_pBus->isOpen(h) ? "1" : "0") +
               " subscribed=" + (m_pBus->isSubscribed(h) ? "1" : "0");
    if ((command == "set-input" || command == "set-feature") && words.size() == 4 &&
        parseNumber(words[2], 0xFF, id) && parseBytes(words[3], bytes))
    {
        if (command == "set-input")
            m_pBus->setInputReport(h, std::uint8_t(id), bytes);
        else
            m_pBus->setFeatureReport(h, std::uint8_t(id), bytes);
        return "ok";
    }
    if (command == "feature" && words.size() == 3 && parseNumber(words[2], 0xFF, id))
    {
        auto stored = m_pBus->getFeatureReport(h, std::uint8_t(id));
        // A stored report without bytes still answers "ok ", which tells it from one that was
        // never set.
        return stored ? "ok " + hexText(*stored) : std::string("error no such report");
    }
    if (command == "writes" && words.size() == 2)
    {
        std::string answer = "ok";
        for (const tVirtualWrite& write : m_pBus->getWrites(h))
        {
            std::ostringstream entry;
            // One word per write, such as "output:3:0a0b", with the target in hex and no 0x in
            // front. The cast has the target printed as a number even if its type is a character
            // type.
            entry << ' ' << kindName(write.nKind) << ':' << std::hex << unsigned(write.nTarget) << ':'
                  << hexText(write.collBytes);
            answer += entry.str();
        }
        return answer;
    }
    if (command == "clear-writes" && words.size() == 2)
    {
        m_pBus->clearWrites(h);
        return "ok";
    }
    if (command == "fail" && words.size() == 3 && parseNumber(words[2], 7, id))
    {
        m_pBus->setFailures(h, std::uint32_t(id));
        return "ok";
    }
    if (command == "change" && words.size() == 2)
        return m_pBus->change(h) ? "ok" : "error not plugged";
    // Also reached by known commands with a wrong number of words or a value out of range.
    return "error bad command " + std::string(command);
}

VirtualUSBControlClient::~VirtualUSBControlClient()
{
    if (m_hSocket >= 0)
        ::close(m_hSocket);
}

bool VirtualUSBControlClient::connect(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // A path exactly as long as the field is refused too, so that the zero from the initialisation
    // above remains behind it.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return false;
    }
    // The old connection is given up only once the new one stands, so a failed connect() leaves
    // the client as it was.
    if (m_hSocket >= 0)
        ::close(m_hSocket);
    m_hSocket = fd;
    // Bytes left over from the old connection would otherwise be taken for the first answer of the
    // new one.
    m_strPending.clear();
    return true;
}

// An empty result means failure, as every answer of the channel starts with "ok" or "error".
// `line` must not contain a line end: it would count as two commands, and each later request would
// get the answer to an earlier one.
std::string VirtualUSBControlClient::request(const std::string& line)
{
    if (m_hSocket < 0)
        return std::string();
    const std::string data = line + "\n";
    std::size_t sent = 0;
    while (sent < data.size())
    {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error result instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_hSocket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return std::string();
        sent += std::size_t(n);
    }
    for (;;)
    {
        // Looked for before waiting, since an earlier read may already have brought the whole
        // line.
        const std::size_t end = m_strPending.find('\n');
        if (end != std::string::npos)
        {
            std::string answer = m_strPending.substr(0, end);
            m_strPending.erase(0, end + 1);
            return answer;
        }
        pollfd entry = {m_hSocket, POLLIN, 0};
        // Five seconds for each wait, not for the whole answer: a long answer that keeps arriving
        // in pieces may take longer.
        if (::poll(&entry, 1, 5000) <= 0)
            return std::string();
        char buffer[4096];
        const ssize_t n = ::recv(m_hSocket, buffer, sizeof(buffer), 0);
        // Zero means that the peer has closed the connection.
        if (n <= 0)
            return std::string();
        m_strPending.append(buffer, std::size_t(n));
    }
}

} // namespace VX::HWL2::TESTING

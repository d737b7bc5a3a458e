/*
 * Holds the process-wide application name and signature in static storage, and ends the process
 * through std::exit. getName returns the buffer itself, so a later setName changes the text behind
 * a pointer already held.
 */
#include "vx/gp/Application.h"

#include <cstdlib>

namespace VX::GP
{
namespace
{

char s_aAppName[Application::s_nNameCapacity] = "Velmora";
FileTypeMacMagic s_appSignature = makeFourCC("????");

/// Number of continuation bytes a UTF-8 lead byte announces; -1 for a byte that cannot start a sequence.
int followingBytes(unsigned char byte)
{
    if (byte <= 0x7F)
        return 0;
    if (byte >= 0xC2 && byte <= 0xDF)
        return 1;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 2;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 3;
    return -1;
}

} // namespace

void Application::setName(const char* name)
{
    const unsigned maxBytes = s_nNameCapacity - 1;
    unsigned length = 0;
    for (; name[length] != '\0' && length < maxBytes; ++length)
    {
        const int position = int(length) + 1;
        // A lead byte is copied only when its whole sequence fits: a three-byte character starting
        // at index maxBytes - 2 adds up to maxBytes + 1 and ends the copy. Continuation bytes
        // count as -1, so they pass.
        if (position + followingBytes(static_cast<unsigned char>(name[length])) > int(maxBytes))
            break;
        s_aAppName[length] = name[length];
    }
    s_aAppName[length] = '\0';
}

const char* Application::getName()
{
    return s_aAppName;
}

void Application::setSignature(FileTypeMacMagic signature)
{
    s_appSignature = signature;
}

FileTypeMacMagic Application::getSignature()
{
    return s_appSignature;
}

void ExitProcess(int status)
{
    std::exit(status);
}

} // namespace VX::GP

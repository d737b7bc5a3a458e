// Several processes on one configuration file: saves and reads running at once, and saving processes
// killed at random points. Bounded: a few hundred saves, a few seconds.

#include "ConfigTestSupport.h"
#include "EditTestHandler.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/hwl2/ConfigurationLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MapHandlerReliabilityTests
{

using VX::GP::FileName;
using VX::HWL2::ConfigurationLock;
using namespace VX::HWL2::Testing;

namespace
{

constexpr int kRoundsPerWriter = 150;
/// Overlapping writers contend for the lock every round, and the one that loses waits out a poll of it, so
/// fewer rounds keep the test short.
constexpr int kPacedRoundsPerWriter = 30;

enum eChildResult
{
    eChildOk = 0,
    eChildLostChange = 10,
    eChildSaveFailed = 11,
    eChildLockNotExclusive = 12,
    eChildUnreadable = 20,
    eChildWentBack = 21,
    eChildNoRead = 22,
    eChildSetupFailed = 30
};

std::string writerName(int writer, unsigned count)
{
    return "w" + std::to_string(writer) + "-" + std::to_string(count);
}

/// The count in a writer's template name; -1 when the name is not one.
long countIn(const std::string& name, int writer)
{
    const std::string prefix = "w" + std::to_string(writer) + "-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    return std::strtol(name.c_str() + prefix.size(), nullptr, 10);
}

std::string templateName(EditTestHandler& handler, unsigned long index)
{
    std::string name;
    handler.getTemplateName(index, name);
    return name;
}

class ConfigurationReliabilityTest : public ConfigFolderTest
{
protected:
    std::string configPath() const { return configDir() + "/TestDevice.mws"; }

    /// The starting file: template i named "w<i>-0".
    void writeStartingFile()
    {
        EditTestHandler handler;
        handler.setTemplateName(0, writerName(0, 0));
        handler.addTemplate(writerName(1, 0), false);
        handler.saveDefaultConfiguration();
        ASSERT_FALSE(handler.needsMapSaving());
    }

    template <class Fn>
    pid_t spawn(Fn body)
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(body());
        return child;
    }

    static int exitCodeOf(pid_t child)
    {
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }

    /// Overlapping writers keep in step: a writer starts its next focus cycle only once the other has
    /// finished the same round, told through a pipe. Two writers that save back to back without it starve
    /// each other's waits for the lock (2 s on the service's receive thread) on a loaded machine, since the
    /// one that just saved takes the lock again before the other's next poll; that is a test artefact
    /// rather than a lost change. Within a round their cycles still overlap freely.
    struct tStep
    {
        int m_nTell = -1; ///< written once per finished round
        int m_nHear = -1; ///< read once per round the other writer finished
    };

    /// Waits for the other writer to finish its round, or to end; false when the pipe fails.
    static bool awaitOtherWriter(const tStep& step)
    {
        char token = 0;
        ssize_t got;
        do
            got = ::read(step.m_nHear, &token, 1);
        while (got < 0 && errno == EINTR);
        // End of file: the other writer is done (or failed) and paces no one any more.
        return got >= 0;
    }

    /// Tells the other writer that a round ended; a writer that has ended itself needs no word (its end
    /// of the pipe is closed, EPIPE with SIGPIPE ignored in the writers).
    static bool tellOtherWriter(const tStep& step)
    {
        const char token = 1;
        ssize_t put;
        do
            put = ::write(step.m_nTell, &token, 1);
        while (put < 0 && errno == EINTR);
        return put == 1 || (put < 0 && errno == EPIPE);
    }

    /// A writer of template `writer`: the service-side focus cycle, gaining the focus (re-read when
    /// changed), one change, losing it (save). With `focusFile` the cycles of the writers take turns, as
    /// the service's focus rule makes them; without, they overlap freely, kept in step by `step`.
    int runWriter(int writer, const std::string& focusFile, const tStep& step)
    {
        EditTestHandler handler;
        handler.setRunsInService(true);
        bool exclusive = true;
        FileName config;
        if (!handler.getConfigurationFileName("TestDevice", config, false))
            return eChildSetupFailed;
        handler.m_fnDuringWrite = [&]
        {
            std::uint64_t holder = 0;
            if (ConfigurationLock::examine(config, &holder) != ConfigurationLock::eStateHeld ||
                holder != static_cast<std::uint64_t>(::getpid()))
                exclusive = false;
        };
        const int focus = focusFile.empty() ? -1 : ::open(focusFile.c_str(), O_RDWR | O_CREAT, 0600);
        long acknowledged = 0;
        const int rounds = focus >= 0 ? kRoundsPerWriter : kPacedRoundsPerWriter;
        for (int round = 0; round < rounds; ++round)
        {
            if (focus >= 0)
                ::flock(focus, LOCK_EX);
            else if (round > 0 && !awaitOtherWriter(step))
                return eChildSetupFailed;
            handler.onFocusEvent(true);
            const long count = countIn(templateName(handler, static_cast<unsigned long>(writer)), writer);
            if (focus >= 0 && count != acknowledged)
                return eChildLostChange;
            handler.setTemplateName(static_cast<unsigned long>(writer),
                                    writerName(writer, static_cast<unsigned>(count + 1)));
            handler.onFocusEvent(false);
            if (handler.needsMapSaving())
                return eChildSaveFailed;
            acknowledged = count + 1;
            if (focus >= 0)
                ::flock(focus, LOCK_UN);
            else if (round + 1 < rounds && !tellOtherWriter(step))
                return eChildSetupFailed;
        }
        return exclusive ? eChildOk : eChildLockNotExclusive;
    }

    /// Reads the file until `doneFile` exists: every read must parse, and with `monotonic` no writer's
    /// count may go back.
    int runReader(const std::string& doneFile, bool monotonic)
    {
        EditTestHandler handler;
        FileName config;
        if (!handler.getConfigurationFileName("TestDevice", config, false))
            return eChildSetupFailed;
        long last[2] = {0, 0};
        int reads = 0;
        while (!exists(doneFile))
        {
            if (!handler.loadConfiguration(config) || handler.getTemplateCount() != 2)
                return eChildUnreadable;
            for (int writer = 0; writer < 2; ++writer)
            {
                const long count = countIn(templateName(handler, static_cast<unsigned long>(writer)), writer);
                if (count < 0)
                    return eChildUnreadable;
                if (monotonic && count < last[writer])
                    return eChildWentBack;
                last[writer] = count;
            }
            ++reads;
        }
        return reads > 0 ? eChildOk : eChildNoRead;
    }

    void runTwoWritersAndAReader(bool takeTurns)
    {
        writeStartingFile();
        const std::string focusFile = takeTurns ? m_aTemp.file("focus") : std::string();
        const std::string doneFile = m_aTemp.file("done");
        const pid_t reader = spawn([&] { return runReader(doneFile, takeTurns); });
        // Two pipes, one per direction, keep overlapping writers in step; each child closes the ends it
        // does not use, so a writer that ends shows the other the end of its pipe instead of a hang.
        int toWriter0[2], toWriter1[2];
        ASSERT_EQ(::pipe(toWriter0), 0);
        ASSERT_EQ(::pipe(toWriter1), 0);
        const auto writerWith = [&](int writer)
        {
            const int* hear = writer == 0 ? toWriter0 : toWriter1;
            const int* tell = writer == 0 ? toWriter1 : toWriter0;
            ::close(hear[1]);
            ::close(tell[0]);
            std::signal(SIGPIPE, SIG_IGN);
            return runWriter(writer, focusFile, tStep{tell[1], hear[0]});
        };
        const pid_t writer0 = spawn([&] { return writerWith(0); });
        const pid_t writer1 = spawn([&] { return writerWith(1); });
        for (const int end : {toWriter0[0], toWriter0[1], toWriter1[0], toWriter1[1]})
            ::close(end);
        ASSERT_GT(reader, 0);
        ASSERT_GT(writer0, 0);
        ASSERT_GT(writer1, 0);
        EXPECT_EQ(exitCodeOf(writer0), eChildOk);
        EXPECT_EQ(exitCodeOf(writer1), eChildOk);
        writeWholeFile(doneFile, "done");
        EXPECT_EQ(exitCodeOf(reader), eChildOk);

        EXPECT_FALSE(exists(configPath() + ".lock"));
        EXPECT_TRUE(VX::HWL2::ConfigurationFile::getCopiesAside(fileNameOf(configPath())).empty());
        EditTestHandler check;
        ASSERT_TRUE(check.loadDefaultConfiguration());
        if (takeTurns)
        {
            // Every save that was acknowledged is in the file.
            EXPECT_EQ(templateName(check, 0), writerName(0, kRoundsPerWriter));
            EXPECT_EQ(templateName(check, 1), writerName(1, kRoundsPerWriter));
        }
    }
};

} // namespace

TEST_F(ConfigurationReliabilityTest, WritersTakingTurnsLoseNoSavedChangeWhileAReaderReads)
{
    runTwoWritersAndAReader(true);
}

TEST_F(ConfigurationReliabilityTest, OverlappingWritersNeverWriteAtOnceNorTearTheFile)
{
    runTwoWritersAndAReader(false);
}

TEST_F(ConfigurationReliabilityTest, KilledSaverLeavesTheOldOrTheNewCollection)
{
    writeStartingFile();
    const FileName config = fileNameOf(configPath());
    std::mt19937 random(1213);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    unsigned onDisk = 0; // the count in the file before the round
    for (int round = 0; round < 20; ++round)
    {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const std::chrono::microseconds lifetime(delayUs(random));
        const pid_t child = spawn(
            [&]
            {
                ::close(acks[0]);
                VX::GP::Testing::endThisProcessAfter(lifetime);
                EditTestHandler handler;
                handler.loadDefaultConfiguration();
                for (unsigned i = onDisk + 1;; ++i)
                {
                    handler.setTemplateName(0, writerName(0, i));
                    handler.saveDefaultConfiguration();
                    if (handler.needsMapSaving())
                        return static_cast<int>(eChildSaveFailed);
                    // Acknowledged: this version is on disk.
                    if (::write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                        return static_cast<int>(eChildSetupFailed);
                }
            });
        ASSERT_GT(child, 0);
        ::close(acks[1]);
        const int result = exitCodeOf(child);
        ASSERT_EQ(result, 100 + SIGPROF) << "round " << round;
        unsigned lastAck = onDisk, ack = 0;
        while (::read(acks[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack))
            lastAck = ack;
        ::close(acks[0]);

        // The file holds the last acknowledged version or the one being saved when the kill came.
        EditTestHandler reader;
        ASSERT_TRUE(reader.loadConfiguration(config)) << "round " << round;
        const long count = countIn(templateName(reader, 0), 0);
        EXPECT_TRUE(count == static_cast<long>(lastAck) || count == static_cast<long>(lastAck) + 1)
            << "round " << round << ": file " << count << ", acknowledged " << lastAck;
        EXPECT_EQ(templateName(reader, 1), writerName(1, 0));
        onDisk = static_cast<unsigned>(count);

        // A lock the killed process left behind does not hold anyone up.
        ConfigurationLock::tWaitLimit noWait(0);
        reader.markModified();
        reader.saveDefaultConfiguration();
        EXPECT_FALSE(reader.needsMapSaving()) << "round " << round;
        EXPECT_FALSE(exists(configPath() + ".lock"));
    }
    EXPECT_TRUE(VX::HWL2::ConfigurationFile::getCopiesAside(fileNameOf(configPath())).empty());
}

} // namespace MapHandlerReliabilityTests

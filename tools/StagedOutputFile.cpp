#include "StagedOutputFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t bufferSize = 1 << 16;

// What the signal handler needs, set up before the temporary file exists: a handler may only
// call async-signal-safe functions, so the path is formatted here in advance.
char pendingPath[4096];
std::atomic<bool> pending{false};

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(endingSignals)];
bool installed[std::size(endingSignals)] = {};
struct sigaction previousFileSizeAction;

extern "C" void removeTemporaryAndEnd(int signal)
{
    if (pending.load())
        ::unlink(pendingPath);
    // SA_RESETHAND put back the default action: the signal raised again ends the process as it
    // would have without this handler, once the handler returns.
    ::raise(signal);
}

void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = removeTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(endingSignals); ++i)
    {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        ::sigaction(endingSignals[i], nullptr, &previousActions[i]);
        installed[i] = previousActions[i].sa_handler != SIG_IGN;
        if (installed[i])
            ::sigaction(endingSignals[i], &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);
}

void restoreHandlers()
{
    for (size_t i = 0; i < std::size(endingSignals); ++i)
        if (installed[i])
            ::sigaction(endingSignals[i], &previousActions[i], nullptr);
    ::sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}

juce::String reason(int errorNumber)
{
    return std::strerror(errorNumber);
}
} // namespace

juce::String StagedOutputFile::targetProblem(const juce::File& target)
{
    struct stat info = {};
    if (::stat(target.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? "it is a folder" : "it exists and is not a regular file";
    const auto folder = target.getParentDirectory().getFullPathName();
    if (::stat(folder.toRawUTF8(), &info) != 0)
        return reason(errno);
    if (!S_ISDIR(info.st_mode))
        return reason(ENOTDIR);
    if (::access(folder.toRawUTF8(), W_OK | X_OK) != 0)
        return reason(errno);
    return {};
}

StagedOutputFile::StagedOutputFile(const juce::File& targetFile) : target(targetFile), buffer(bufferSize)
{
    jassert(!pending.load());
    installHandlers();
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporaryPath = target
                            .getSiblingFile("." + target.getFileName() + "." +
                                            juce::String::toHexString(random.nextInt()) + ".part")
                            .getFullPathName();
        const char* path = temporaryPath.toRawUTF8();
        if (std::strlen(path) >= sizeof pendingPath)
        {
            failWith(ENAMETOOLONG);
            return;
        }
        std::strcpy(pendingPath, path);
        pending.store(true);
        // The mode a new output file gets today, less the umask.
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            const int error = errno;
            pending.store(false);
            if (error != EEXIST)
            {
                temporaryPath.clear();
                failWith(error);
                return;
            }
        }
    }
    if (fd < 0)
    {
        temporaryPath.clear();
        failWith(EEXIST);
    }
}

StagedOutputFile::~StagedOutputFile()
{
    discard();
    restoreHandlers();
}

bool StagedOutputFile::commit()
{
    if (fd < 0 || failed())
    {
        discard();
        return false;
    }
    if (!flushBuffer() || ::fsync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0 && !failed())
        failWith(errno);
    fd = -1;
    if (!failed() && ::rename(temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        failWith(errno);
    if (failed())
    {
        discard();
        return false;
    }
    pending.store(false);
    temporaryPath.clear();
    return true;
}

void StagedOutputFile::flush()
{
    flushBuffer();
}

bool StagedOutputFile::setPosition(juce::int64 newPosition)
{
    // Once the file is committed or given up, what a writer still writes (its closing header) goes
    // nowhere: the move is granted so that it does not take the stream for one that cannot seek.
    if (fd < 0 || failed())
        return true;
    if (!flushBuffer())
        return false;
    if (::lseek(fd, static_cast<off_t>(newPosition), SEEK_SET) < 0)
        return failWith(errno);
    position = newPosition;
    return true;
}

juce::int64 StagedOutputFile::getPosition()
{
    return position;
}

bool StagedOutputFile::write(const void* data, size_t numBytes)
{
    if (fd < 0 || failed())
        return false;
    const auto* bytes = static_cast<const char*>(data);
    if (buffered + numBytes > buffer.size() && !flushBuffer())
        return false;
    if (numBytes >= buffer.size())
    {
        if (!writeOut(bytes, numBytes))
            return false;
    }
    else
    {
        std::memcpy(buffer.data() + buffered, bytes, numBytes);
        buffered += numBytes;
    }
    position += static_cast<juce::int64>(numBytes);
    return true;
}

bool StagedOutputFile::writeOut(const char* data, size_t numBytes)
{
    // A write may take only a part (a disk that fills up, a file size limit): the rest is written
    // again, and the call that cannot write anything reports why.
    while (numBytes > 0)
    {
        const auto written = ::write(fd, data, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        data += written;
        numBytes -= static_cast<size_t>(written);
    }
    return true;
}

bool StagedOutputFile::flushBuffer()
{
    if (fd < 0 || failed())
        return false;
    const size_t n = buffered;
    buffered = 0;
    return writeOut(buffer.data(), n);
}

bool StagedOutputFile::failWith(int errorNumber)
{
    if (!failed())
        failure = reason(errorNumber);
    return false;
}

void StagedOutputFile::discard()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (temporaryPath.isNotEmpty())
        ::unlink(temporaryPath.toRawUTF8());
    pending.store(false);
    temporaryPath.clear();
}

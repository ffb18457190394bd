#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// An output file written under a temporary name beside its target (in the same folder, so that the
// final rename is atomic) and renamed over the target only when complete: until then an existing
// target stays as it was. The temporary file is removed on every other way out: a failed write,
// the stream's destruction, SIGINT, SIGTERM or SIGHUP. A write beyond the process's file size
// limit fails with EFBIG instead of raising SIGXFSZ. One at a time in a process.
class StagedOutputFile : public juce::OutputStream
{
public:
    /// Why nothing can be written to the target, or empty: it exists and is not a regular file,
    /// or its folder is missing or not writable.
    static juce::String targetProblem(const juce::File& target);

    /// Creates the temporary file; failed() tells whether that worked.
    explicit StagedOutputFile(const juce::File& target);
    ~StagedOutputFile() override;

    /// True once anything failed: creating, writing, syncing or renaming.
    bool failed() const { return failure.isNotEmpty(); }
    /// The system's reason for the first failure, such as "No space left on device".
    const juce::String& error() const { return failure; }

    /// Writes what is buffered, syncs it to the disk and renames the temporary file over the target.
    /// False when anything failed; the temporary file is gone either way, and later writes go nowhere.
    bool commit();

    void flush() override;
    bool setPosition(juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write(const void* data, size_t numBytes) override;

private:
    bool writeOut(const char* data, size_t numBytes);
    bool flushBuffer();
    bool failWith(int errorNumber);
    void discard();

    const juce::File target;
    juce::String temporaryPath;
    int fd = -1;
    std::vector<char> buffer;
    size_t buffered = 0;
    juce::int64 position = 0;
    juce::String failure;
};

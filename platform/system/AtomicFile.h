// Atomic saves: a file is written beside its target and takes the target's name in one rename, so the old
// file stays whole until the new one is complete, and a save that is killed part-way leaves nothing for good.
//
// The bytes go to an unnamed temporary file in the target's folder (O_TMPFILE), which is linked to a fresh
// name of ours and renamed over the target. Where the file system refuses O_TMPFILE, a named temporary file
// in the folder is used instead. Names of ours look like ".holiday.jpg.orvenly-save-Ab3dE9"; a writer holds
// an flock on its file, so RemoveStaleTemporaries can tell a dead save's leftovers from a live one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct AtomicCommitOptions {
    // Without it the file takes the target's name only if nothing has it (else EEXIST).
    bool replace = true;
    // A replaced file's permissions go to the new one (a save); without it the file keeps its own (a copy).
    bool keepPermissions = true;
};

class AtomicFileWriter {
public:
    // Opens the temporary file for `path`; on failure IsOpen() is false and LastFileError() says why.
    explicit AtomicFileWriter(const std::string& path);
    // Without Commit nothing is left behind.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // True while the temporary file has no name (O_TMPFILE).
    bool IsUnnamed() const { return IsOpen() && tempPath.empty(); }
    bool Write(std::string_view bytes);
    // The file being written, for a caller that sets its permissions or times before Commit.
    int Descriptor() const { return fd; }

    // Flushes the file, gives it the target's name and syncs the folder. The writer is closed afterwards,
    // whatever the result; a failed commit leaves the old file as it was.
    bool Commit(const AtomicCommitOptions& options = {});
    // Drops what was written.
    void Discard();

private:
    int LinkAs(const std::string& name);
    bool CopyToNamed();

    std::string path;
    std::string tempPath;  // empty while the file has no name
    int fd = -1;
    std::int64_t written = 0;
    bool failed = false;
};

// True for the names of our temporary files.
bool IsAtomicTemporaryName(std::string_view name);
// Removes the temporary files of ours in `folder` that no live writer holds and that have not changed for a
// while (a save killed part-way). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);

// Ignores SIGXFSZ, so that a write beyond the file size limit fails with EFBIG (a failed save) instead of
// ending the process. Called once at start-up.
void IgnoreFileSizeSignal();

namespace testing {
// While on, O_TMPFILE is treated as refused by every file system.
void SimulateUnnamedTemporariesUnsupported(bool on);
// While on, unnamed files cannot be linked (as without /proc and CAP_DAC_READ_SEARCH).
void SimulateUnnamedLinkRefused(bool on);
}  // namespace testing

}  // namespace platform

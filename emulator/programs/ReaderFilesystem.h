// The emulated reader as a FUSE filesystem: its three files and the volume label file in
// the root. Every file is opened with direct I/O and nothing is cached, so each read of
// the data window reaches the emulator and shows what the last command set up.
#pragma once

#include <string>

#include "emulator/Reader.h"

namespace emu {

class ReaderFilesystem {
public:
    // Wine reads a volume's label from this file in the drive's root.
    static constexpr const char* kLabelFileName = ".windows-label";
    // Seen as the filesystem type "fuse.romhold-reader" in the mount table.
    static constexpr const char* kSubtype = "romhold-reader";

    ReaderFilesystem(Reader& reader, std::string label);

    // Mounts on `mountPoint` and serves in the foreground until unmounted or until SIGINT,
    // SIGTERM or SIGHUP, which unmount cleanly. Returns 0, or non-zero when mounting failed.
    int run(const std::string& programName, const std::string& mountPoint);

    // The reader stops answering every request once it has answered `reads` reads of the
    // data window. SIGUSR1 freezes it at once, SIGUSR2 lets it answer again.
    void freezeAfterReads(long reads);

    Reader& reader() { return reader_; }
    const std::string& label() const { return label_; }

private:
    Reader& reader_;
    std::string label_;
};

}  // namespace emu

// An emulated reader with one cartridge, installed as the device link's platform for the
// lifetime of the rig, and found by the device link, as a benchmark needs it.
#pragma once

#include "emulator/Adapter.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"

#include <memory>
#include <string>

namespace bench {

class EmulatedReaderRig {
public:
    static constexpr const char* kRoot = "/media/reader";

    explicit EmulatedReaderRig(std::unique_ptr<emu::Adapter> adapter);
    ~EmulatedReaderRig();
    EmulatedReaderRig(const EmulatedReaderRig&) = delete;
    EmulatedReaderRig& operator=(const EmulatedReaderRig&) = delete;

    emu::Reader& reader() { return reader_; }

    // find_device on the rig's drive; the replay needs the drive remembered.
    bool findDevice();

private:
    emu::Reader reader_;
    emu::EmulatedPlatform platform_;
};

}  // namespace bench

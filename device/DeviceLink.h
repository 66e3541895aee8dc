// The link to the reader: finding its drive, its identity, the command file and the
// data window. Every operation holds the device for its whole length (DeviceSession),
// so that two operations never interleave their commands and reads on the one channel:
// inside this program by a mutex, and against other programs by the operating system's
// lock on the reader (claim).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace device {

constexpr const char* kIdentityFile = "K-DRIVER.DMP";
constexpr const char* kCommandFile = "CMD.CMD";
constexpr const char* kWindowFile = "DUMP.ROM";
constexpr std::uint64_t kIdentityOffset = 0x8000;
constexpr std::size_t kIdentitySize = 16;
constexpr std::size_t kCommandBlockSize = 512;

// Holds the device from construction to destruction; a second session waits.
class DeviceSession {
public:
    DeviceSession();
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    enum class Claim {
        Held,    // no other program can use the reader until the session ends
        Busy,    // another program is using it; try again later
        Failed,  // the system's lock could not be taken at all
    };
    // Tries once, without waiting, to take the reader at `root` for the rest of the
    // session against every other program on this computer. A reader this program
    // already holds is held at once.
    Claim claim(const std::string& root);

private:
    std::unique_lock<std::mutex> lock_;
    std::string claimed_;
};

// From now on every reader claimed stays claimed until the program ends, so that a run
// of Info and then Dump is one use of the reader for other programs.
void keep_reader_claims();

// Remembered drive root ("" = none yet), last volume label, last identity (at most 16
// bytes, no terminating zero). Read them only inside a session.
std::string device_root();
std::string volume_label();
std::string device_identity();

// Forgets the remembered drive, so that the next find_device scans again.
void forget_device();

// Every drive that is a reader, in scan order. Changes nothing that find_device remembers.
std::vector<std::string> find_readers();

// Restricts every later find_device to the drive at `root` ("" lifts the restriction):
// with several readers plugged in, the one the user chose, and never another.
void choose_reader(const std::string& root);

// The readers, other than the one chosen, that the last scan of find_device found.
std::vector<std::string> other_readers();

// Unbuffered positioned read: whole reads of 1024 bytes or more at the offset rounded
// down to 1024; smaller reads take `count` bytes out of a 2048-byte read at that rounded
// offset. Returns the bytes delivered; 0 on any failure, including a short read.
int read_file_at(const std::string& path, void* buffer, std::size_t count, std::uint64_t offset);

// Tests one drive: removable, label, identity file readable.
bool probe_drive(const std::string& root);

// With a root: probes that drive alone (and forgets it when the probe fails). With "":
// scans every drive in order; the first that passes is remembered, the others that pass
// are kept for other_readers(). After choose_reader, only the chosen drive is probed.
bool find_device(const std::string& root);

// Stamps marker and CRC-16 into each 512-byte block and writes them all to the command
// file in one create-always write. Returns the bytes written, 0 on failure.
int send_command(std::uint8_t* blocks, std::size_t length);

// read_file_at on the data window of the remembered drive.
int read_dump(std::uint64_t offset, void* buffer, std::size_t count);

}  // namespace device

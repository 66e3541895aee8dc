// Skeleton of an Info worker: holds the device for the whole run, finds it, logs the
// device-information block, then hands over to identify(), the console's own part. What
// it establishes is what it selects through the owner; how the run ended is outcome().
#pragma once

#include "SettingsSelector.h"
#include "WorkerBase.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include <QByteArray>

class InfoWorker : public WorkerBase {
    Q_OBJECT
public:
    explicit InfoWorker(QObject* parent = nullptr);

    // The owner pointer: who receives the select-by-value requests.
    SettingsSelector* owner = nullptr;

    enum class Outcome {
        Completed,      // the cartridge answered and was identified as far as it could be
        NoDevice,       // no reader, or another program kept it
        Failed,         // a command or read of the reader failed
        NoCartridge,    // nothing answered where the console's cartridge must: an empty slot
        NoValidHeader,  // data on the bus, but not the signature every cartridge of the console has
        Canceled,
    };
    // How the last run ended. Read it once the thread has finished.
    Outcome outcome() const { return outcome_.load(); }

protected:
    void run() final;
    // Commands, reads, look-up or header decode, result lines and selections. Selects only
    // what it established; calls noCartridge() when no cartridge answered at all, and
    // signatureMissing() when the console's signature or header is not there.
    virtual void identify() = 0;
    QString canceledText() const override;

    // For identify(): no cartridge answered (no logo, no header where the console's
    // cartridges always have one). The Info did not complete: nothing may be dumped on
    // its word.
    void noCartridge();
    // For identify(): the console's signature (logo, "SEGA", header) is not where every
    // cartridge of the console has it. With data on the bus (see busShowsData()) a cartridge
    // answers whose header is damaged or of another kind: Info says so, and its size is not
    // taken for a dump; without, the slot is empty, as for noCartridge().
    void signatureMissing(bool dataOnBus);
    // Whether anything in what Info read where it looked is data: not one byte value or a
    // short pattern throughout, as an empty slot (the open bus at 0xFF), a blank chip or a
    // dead bus show it.
    static bool busShowsData(std::initializer_list<QByteArray> looked);

    // Tells the owner the cartridge's name (blank names are not told).
    void nameCartridge(const QString& name, SettingsSelector::NameSource source, const QString& extension = QString());
    // For a cartridge with neither a known name nor a title: the console and the CRC-32 of
    // what Info read to look it up, as in "msx-7f14981a".
    void nameByChecksum(const char* console, std::uint32_t crc);

private:
    std::atomic<Outcome> outcome_{Outcome::NoDevice};
    std::atomic<bool> noCartridge_{false};
    std::atomic<bool> signatureMissing_{false};
    std::atomic<bool> dataOnBus_{false};
};

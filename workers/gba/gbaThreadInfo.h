// Information worker of this console family: identifies the cartridge in the reader.
#pragma once

#include "GbaRomEnd.h"
#include "InfoWorker.h"

#include <QByteArray>

#include <cstdint>

class gbaThreadInfo : public InfoWorker {
    Q_OBJECT
public:
    explicit gbaThreadInfo(QObject* parent = nullptr);

protected:
    void identify() override;

private:
    // After the table's blocks: the ROM size the cartridge shows (its open bus, its repeats,
    // its EEPROM's answer), in one line that says how, selected where the table says
    // otherwise or nothing.
    void reportSize(const QByteArray& header, std::uint32_t tableSize);
    // Something other than the open bus or one byte value throughout answers at address 0.
    static bool cartridgeAnswers(const QByteArray& header);
    // `count` bytes of ROM from a byte address; false after a logged failure.
    bool readRom(std::uint32_t address, QByteArray& bytes, int count);

    // What the bus shows from a size on.
    enum class Shows { OpenBus, Mirror, Eeprom, Nothing };
    struct End {
        qint64 size;
        Shows shows;
    };
    // The notes' size detection with single accesses past each plausible size: the first
    // that shows the open bus, a 1 MB ROM's repeats, or the EEPROM in the upper 16 MB.
    bool findEnd(End& end);
    // Single reads at `places` and whether they show what `shows` looks for.
    bool samplesShow(const QVector<qint64>& places, bool (*shows)(const QVector<GbaRomEnd::Sample>&), bool& shown);
    // The ROM's bytes well inside its first 1 MB show again at 1, 2 and 3 MB, and are not fill.
    bool repeatsFirstMegabyte(bool& repeats);
    QString sizeText(qint64 bytes) const;
};

#include "gbaThreadDump.h"

gbaThreadDump::gbaThreadDump(QObject* parent) : MapperDumpWorker(parent) {}

bool gbaThreadDump::readRom(QByteArray&) {
    return false;
}

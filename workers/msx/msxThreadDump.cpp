#include "msxThreadDump.h"

msxThreadDump::msxThreadDump(QObject* parent) : MapperDumpWorker(parent) {}

bool msxThreadDump::readRom(QByteArray&) {
    return false;
}

#include "gbcThreadDump.h"

gbcThreadDump::gbcThreadDump(QObject* parent) : MapperDumpWorker(parent) {}

bool gbcThreadDump::readRom(QByteArray&) {
    return false;
}

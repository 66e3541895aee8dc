#include "sfcThreadDump.h"

sfcThreadDump::sfcThreadDump(QObject* parent) : MapperDumpWorker(parent) {}

bool sfcThreadDump::readRom(QByteArray&) {
    return false;
}

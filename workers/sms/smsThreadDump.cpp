#include "smsThreadDump.h"

smsThreadDump::smsThreadDump(QObject* parent) : DumpWorker(parent) {}

bool smsThreadDump::readRom(QByteArray&) {
    return false;
}

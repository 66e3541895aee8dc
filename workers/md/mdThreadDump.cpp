#include "mdThreadDump.h"

mdThreadDump::mdThreadDump(QObject* parent) : DumpWorker(parent) {}

bool mdThreadDump::readRom(QByteArray&) {
    return false;
}

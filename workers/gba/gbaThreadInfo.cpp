#include "gbaThreadInfo.h"

gbaThreadInfo::gbaThreadInfo(QObject* parent) : InfoWorker(parent) {}

void gbaThreadInfo::identify() {}

#include "gbcThreadInfo.h"

gbcThreadInfo::gbcThreadInfo(QObject* parent) : InfoWorker(parent) {}

void gbcThreadInfo::identify() {}

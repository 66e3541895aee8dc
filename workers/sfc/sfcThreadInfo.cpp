#include "sfcThreadInfo.h"

sfcThreadInfo::sfcThreadInfo(QObject* parent) : InfoWorker(parent) {}

void sfcThreadInfo::identify() {}

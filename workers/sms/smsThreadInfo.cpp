#include "smsThreadInfo.h"

smsThreadInfo::smsThreadInfo(QObject* parent) : InfoWorker(parent) {}

void smsThreadInfo::identify() {}

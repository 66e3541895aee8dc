#include "msxThreadInfo.h"

msxThreadInfo::msxThreadInfo(QObject* parent) : InfoWorker(parent) {}

void msxThreadInfo::identify() {}

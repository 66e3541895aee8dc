#include "mdThreadInfo.h"

mdThreadInfo::mdThreadInfo(QObject* parent) : InfoWorker(parent) {}

void mdThreadInfo::identify() {}

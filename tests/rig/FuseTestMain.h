// The main of a Qt test that mounts an emulated reader through FUSE: where this machine
// cannot mount FUSE filesystems it says why and exits with kSkipped, which the MOUNTS
// option of romhold_add_test counts as skipped. A window test names QApplication as its
// application.
#pragma once

#include "SimulatorMount.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <string>

#define ROMHOLD_FUSE_TEST_MAIN(TestObject) ROMHOLD_FUSE_TEST_MAIN_WITH(TestObject, QCoreApplication)

#define ROMHOLD_FUSE_TEST_MAIN_WITH(TestObject, Application)                                         \
    int main(int argc, char** argv) {                                                                \
        std::string reason;                                                                          \
        if (!rig::SimulatorMount::fuseAvailable(reason)) {                                           \
            std::printf("SKIPPED: %s; " #TestObject " mounts an emulated reader\n", reason.c_str()); \
            return rig::kSkipped;                                                                    \
        }                                                                                            \
        Application application(argc, argv);                                                         \
        TestObject test;                                                                             \
        return QTest::qExec(&test, argc, argv);                                                      \
    }

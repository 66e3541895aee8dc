// The main of a Qt test that mounts an emulated reader through FUSE: where this machine
// cannot mount FUSE filesystems it says why and exits with kSkipped, which the MOUNTS
// option of romhold_add_test counts as skipped. `--except f,g` runs every test function
// but those (the PARTS option of romhold_add_test runs them in tests of their own). A window
// test names QApplication as its application.
#pragma once

#include "SimulatorMount.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace rig {

// The arguments for QTest::qExec: as given, or with `--except f,g` turned into the names of
// the other test functions of `test`.
inline QByteArrayList testArguments(const QObject& test, int argc, char** argv) {
    QByteArrayList arguments;
    QByteArrayList excluded;
    bool exceptGiven = false;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--except" && i + 1 < argc) {
            excluded = QByteArray(argv[++i]).split(',');
            exceptGiven = true;
        } else {
            arguments << argv[i];
        }
    }
    if (!exceptGiven) {
        return arguments;
    }
    const QMetaObject* meta = test.metaObject();
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
        const QMetaMethod method = meta->method(m);
        const QByteArray name = method.name();
        const bool special = name.endsWith("_data") || name == "initTestCase" || name == "cleanupTestCase" ||
                             name == "init" || name == "cleanup";
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
            method.parameterCount() == 0 && !special && !excluded.contains(name)) {
            arguments << name;
        }
    }
    return arguments;
}

inline int runTest(QObject& test, int argc, char** argv) {
    const QByteArrayList arguments = testArguments(test, argc, argv);
    std::vector<char*> pointers;
    for (const QByteArray& argument : arguments) {
        pointers.push_back(const_cast<char*>(argument.constData()));
    }
    return QTest::qExec(&test, static_cast<int>(pointers.size()), pointers.data());
}

}  // namespace rig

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
        return rig::runTest(test, argc, argv);                                                       \
    }

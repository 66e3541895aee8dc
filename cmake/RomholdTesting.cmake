# romhold_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [LABELS <labels...>] [QT] [MOUNTS])
#
# Builds one test executable and registers it with CTest. QT tests link Qt Test and
# run on the offscreen platform, so no display is needed. MOUNTS tests mount an emulated
# reader through FUSE: they hold a lock that keeps them from running beside each other
# (a drive scan in one would find the other's reader), and their exit code 77 (no FUSE
# on this machine) counts as skipped. Label "threads" marks the
# tests that exercise worker threads; the ThreadSanitizer run selects them by it.
# Sanitizer reports end the test with a failure; the suppression files hold the known
# reports of libraries we do not build, each with its reason.
set(_supp ${PROJECT_SOURCE_DIR}/tools/sanitizers)
set(ROMHOLD_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${_supp}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    # ignore_noninstrumented_modules: Qt is not built with TSan, and QThread::wait() learns
    # that a thread ended through Qt's futex-based QMutex, which TSan cannot see; without it
    # every destroyed QThread (QTest's watchdog included) is reported. Races in our own
    # code are still reported.
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${_supp}/tsan.supp")

function(romhold_add_test name)
    cmake_parse_arguments(ARG "QT;MOUNTS" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The plain C++ tests' check harness, tests/Check.h.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE Qt5::Test)
    endif()
    romhold_target_flags(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ROMHOLD_SANITIZER_ENV}"
        TIMEOUT 300)
    if(ARG_MOUNTS)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK emulated_reader_mount)
    endif()
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

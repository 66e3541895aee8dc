# romhold_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [LABELS <labels...>] [QT] [MOUNTS]
#                  [PARTS <part:function,function...>...])
#
# Builds one test executable and registers it with CTest. QT tests link Qt Test and
# run on the offscreen platform, so no display is needed. MOUNTS tests mount an emulated
# reader through FUSE, and a drive scan in one would find another's reader: each runs in a
# mount namespace of its own where this machine allows one (ROMHOLD_PRIVATE_MOUNTS), else
# they hold a lock that keeps them from running beside each other. Their exit code 77 (no
# FUSE on this machine) counts as skipped. PARTS registers a long Qt test as several, each
# running the named test functions (<name>_<part>), and <name> running the rest, so that
# the parts can run side by side. Label "threads" marks the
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

# Whether a test can have a mount namespace of its own, in which the mounts it makes are
# seen by nobody else: ROMHOLD_MOUNT_LAUNCHER then starts a test command in one.
execute_process(COMMAND unshare -m --propagation private true RESULT_VARIABLE _romhold_unshare
                OUTPUT_QUIET ERROR_QUIET)
if(_romhold_unshare EQUAL 0)
    set(ROMHOLD_PRIVATE_MOUNTS ON)
    set(ROMHOLD_MOUNT_LAUNCHER unshare -m --propagation private)
else()
    set(ROMHOLD_PRIVATE_MOUNTS OFF)
    set(ROMHOLD_MOUNT_LAUNCHER)
endif()

function(romhold_add_test name)
    cmake_parse_arguments(ARG "QT;MOUNTS" "" "SOURCES;LIBRARIES;LABELS;PARTS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The plain C++ tests' check harness, tests/Check.h.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE Qt5::Test)
    endif()
    # What a sanitizer changes that a test must know: slower processes; under
    # ThreadSanitizer, reports on the threads a process's hard exit leaves running.
    if(ROMHOLD_SANITIZE)
        target_compile_definitions(${name} PRIVATE ROMHOLD_TEST_SANITIZED=1)
    endif()
    if("thread" IN_LIST ROMHOLD_SANITIZE)
        target_compile_definitions(${name} PRIVATE ROMHOLD_TEST_THREAD_SANITIZER=1)
    endif()
    romhold_target_flags(${name})
    set(launcher)
    if(ARG_MOUNTS)
        set(launcher ${ROMHOLD_MOUNT_LAUNCHER})
    endif()
    # Each part runs its functions; the test of the plain name runs all the others.
    set(tests ${name})
    set(others)
    foreach(part ${ARG_PARTS})
        string(REPLACE ":" ";" part "${part}")
        list(GET part 0 part_name)
        list(GET part 1 functions)
        string(REPLACE "," ";" function_list "${functions}")
        add_test(NAME ${name}_${part_name} COMMAND ${launcher} $<TARGET_FILE:${name}> ${function_list})
        list(APPEND tests ${name}_${part_name})
        list(APPEND others ${functions})
    endforeach()
    if(others)
        string(REPLACE ";" "," others "${others}")
        add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${name}> --except ${others})
    else()
        add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${name}>)
    endif()
    # A guard against a hang, not a speed goal: the console tables read whole images, twice
    # where a second read proves them, and under ThreadSanitizer take minutes.
    set_tests_properties(${tests} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ROMHOLD_SANITIZER_ENV}"
        TIMEOUT 900)
    if(ARG_MOUNTS)
        set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE 77)
        if(NOT ROMHOLD_PRIVATE_MOUNTS)
            set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK emulated_reader_mount)
        endif()
    endif()
    if(ARG_LABELS)
        set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    romhold_test_cost(${tests})
endfunction()

# romhold_test_cost(<tests...>): ctest -j starts the costliest tests first, so that a long
# test does not start last and hold the whole run up. COST is a test's seconds in this kind
# of build (plain, ASan or TSan) as measured in CI; tests not listed are short. Later runs
# in the same build folder go by their own measured times (Testing/Temporary/CTestCostData.txt).
# romhold_add_test calls it; tests added with add_test call it themselves.
set(ROMHOLD_TEST_COSTS
    # name                plain  asan  tsan
    cli_end_to_end_locks  70     90    90
    cli_end_to_end_signals 60    75    75
    cli_end_to_end        20     30    30
    ui_frozen_reader      25     30    30
    sfc_workers           40     83    224
    windows_cli           30     0     0
    windows_wine_prefix   60     0     0
    packaging_deb         21     0     0
    gba_workers           17     55    174
    windows_window        15     0     0
    gb_workers            10     69    101
    windows_installer     7      0     0
    ui_operation_habits   7      12    13
    sfc_boards            6      15    0
    mdsms_md_workers      4      14    35
    windows_device_link   4      0     0
    workers_image_proof   3      6     18
    msx_workers           3      20    41
    gba_cartridge_test    2      7     0
    emulator_fuse_dump    2      5     9
    mdsms_sms_workers     1      4     13)
if("thread" IN_LIST ROMHOLD_SANITIZE)
    set(_romhold_cost_column 3)
elseif(ROMHOLD_SANITIZE)
    set(_romhold_cost_column 2)
else()
    set(_romhold_cost_column 1)
endif()
function(romhold_test_cost)
    foreach(name ${ARGN})
        list(FIND ROMHOLD_TEST_COSTS ${name} index)
        if(index GREATER_EQUAL 0)
            math(EXPR index "${index} + ${_romhold_cost_column}")
            list(GET ROMHOLD_TEST_COSTS ${index} cost)
            if(cost GREATER 0)
                set_tests_properties(${name} PROPERTIES COST ${cost})
            endif()
        endif()
    endforeach()
endfunction()

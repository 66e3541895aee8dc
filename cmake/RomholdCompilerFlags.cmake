# Warnings, warnings as errors and sanitizers for the project's own targets.
# Call romhold_target_flags(<target>) on every target the project builds.

if(ROMHOLD_SANITIZE)
    string(REPLACE ";" "," _romhold_sanitizers "${ROMHOLD_SANITIZE}")
    add_compile_options(-fsanitize=${_romhold_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=${_romhold_sanitizers})
endif()

function(romhold_target_flags target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
        if(ROMHOLD_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()

# In the fuzzing build, the functions tools/sanitizers/coverage-ignore.txt names are
# compiled without coverage feedback (they keep the sanitizers): code every input runs
# through whose branches tell the fuzzer nothing.
function(romhold_fuzz_coverage_ignore target)
    if(ROMHOLD_BUILD_FUZZ)
        target_compile_options(${target}
            PRIVATE -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tools/sanitizers/coverage-ignore.txt)
    endif()
endfunction()

# romhold_windows_resource(<target> <description>): gives a Windows program the project's
# icon and a version resource (file and product version, description, original name).
function(romhold_windows_resource target description)
    set(ROMHOLD_ICON ${PROJECT_SOURCE_DIR}/images/romhold.ico)
    set(ROMHOLD_FILE_DESCRIPTION ${description})
    get_target_property(ROMHOLD_FILE_NAME ${target} OUTPUT_NAME)
    if(NOT ROMHOLD_FILE_NAME)
        set(ROMHOLD_FILE_NAME ${target})
    endif()
    set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows-resource.rc.in ${_rc} @ONLY)
    target_sources(${target} PRIVATE ${_rc})
    set_property(SOURCE ${_rc} APPEND PROPERTY OBJECT_DEPENDS ${ROMHOLD_ICON})
endfunction()

# Warnings for our own sources only: the framework's module sources compiled into
# a target are left at their own level, so a clean build means our code is clean.
function (brazier_own_warnings target)
    get_target_property (sources ${target} SOURCES)
    foreach (src IN LISTS sources)
        if (NOT IS_ABSOLUTE "${src}")
            set (src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
        endif()
        if (src MATCHES "^${PROJECT_SOURCE_DIR}/(processor|kiln|editor|tests|tools)/")
            set_property (SOURCE "${src}" TARGET_DIRECTORY ${target}
                          APPEND PROPERTY COMPILE_OPTIONS -Wall -Wextra -Wshadow -Wno-dangling-pointer)
        endif()
    endforeach()
endfunction()

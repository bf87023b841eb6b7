# Checked text edits of framework sources, for the patched build-time copies the
# Patch*.cmake files make. Nothing of the framework is kept in the repository.

# Sets dir_var to the installed folder of the framework's module `module` (a target
# juce::<module>) and checks that each of the files named after it exists there; a
# change to any of them reruns the configure step, and with it the edits.
function (brazier_framework_module_dir dir_var module)
    get_target_property (modules_path juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set (dir "${modules_path}/${module}")
    foreach (file IN LISTS ARGN)
        if (NOT EXISTS "${dir}/${file}")
            message (FATAL_ERROR "The framework source ${file} was not found under ${dir}")
        endif()
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}/${file}")
    endforeach()
    set (${dir_var} "${dir}" PARENT_SCOPE)
endfunction()

# Replaces `old` by `new` in the variable named by content_var. The configure step
# fails unless `old` is found exactly once, so a changed framework cannot silently
# drop an edit.
function (brazier_patch_text content_var description old new)
    string (FIND "${${content_var}}" "${old}" first)
    string (FIND "${${content_var}}" "${old}" last REVERSE)
    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "Patching JUCE failed (${description}): "
                             "the expected framework source was not found exactly once. "
                             "Check the edit against the installed JUCE version.")
    endif()
    string (REPLACE "${old}" "${new}" patched "${${content_var}}")
    set (${content_var} "${patched}" PARENT_SCOPE)
endfunction()

# Writes a patched source through a copy-if-different, so that an unchanged
# configure step rebuilds nothing.
function (brazier_write_patched_source path content)
    file (WRITE "${path}.new" "${content}")
    configure_file ("${path}.new" "${path}" COPYONLY)
endfunction()

# Compiles the patched copy `patched` in place of the framework's translation unit
# `original` wherever the module target `module_target` is used. The configure step
# fails when the target no longer lists the original.
function (brazier_swap_module_source module_target original patched)
    get_target_property (sources ${module_target} INTERFACE_SOURCES)
    list (FIND sources "${original}" index)
    if (index EQUAL -1)
        message (FATAL_ERROR "The framework target ${module_target} no longer lists ${original}")
    endif()
    list (REMOVE_AT sources ${index})
    list (APPEND sources "${patched}")
    set_property (TARGET ${module_target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# Compiles the framework module `module` (whose folder is module_dir) in the shared
# code target from `unity_content`, a patched copy of its unity file that a caller
# has edited to include patched sources, written to patched_dir. The module's other
# includes are relative to its folder, which the copy gets on its include path.
function (brazier_compile_module_from_patched_unity shared_code_target module module_dir patched_dir unity_content)
    set (patched_unity "${patched_dir}/${module}.cpp")
    brazier_write_patched_source ("${patched_unity}" "${unity_content}")
    brazier_swap_module_source (${module} "${module_dir}/${module}.cpp" "${patched_unity}")
    set_property (SOURCE "${patched_unity}" TARGET_DIRECTORY ${shared_code_target}
                  APPEND PROPERTY INCLUDE_DIRECTORIES "${module_dir}")
endfunction()

# The Linux module exports exactly its LV2 entry points, as the Windows DLL does
# (there only the entry points are marked for export). The shared code is compiled
# with hidden visibility; the linker version script also hides what visibility
# cannot: the C++ library's template instances, which its headers declare visible.
function (brazier_export_entry_points_only module_target)
    set (map "${PROJECT_SOURCE_DIR}/cmake/Lv2EntryPoints.map")
    target_link_options (${module_target} PRIVATE "LINKER:--version-script=${map}")
    set_property (TARGET ${module_target} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()

# Once loaded, the module stays loaded until the process ends, as it always did
# while the C++ library's unique symbols (now hidden by the version script) pinned
# it: hosts and the framework's shared message thread have only ever met it
# resident, and a host that removes its last instance and adds another does not
# load, relocate and initialise it again (about 5 ms each time).
function (brazier_keep_module_loaded module_target)
    target_link_options (${module_target} PRIVATE "LINKER:-z,nodelete")
endfunction()

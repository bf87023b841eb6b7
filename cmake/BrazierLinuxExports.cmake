# The Linux module exports exactly its LV2 entry points, as the Windows DLL does
# (there only the entry points are marked for export). The shared code is compiled
# with hidden visibility; the linker version script also hides what visibility
# cannot: the C++ library's template instances, which its headers declare visible.
function (brazier_export_entry_points_only module_target)
    set (map "${PROJECT_SOURCE_DIR}/cmake/Lv2EntryPoints.map")
    target_link_options (${module_target} PRIVATE "LINKER:--version-script=${map}")
    set_property (TARGET ${module_target} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()

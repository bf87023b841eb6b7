# Programs built on the plug-in's shared-code target (the unit tests, the
# benchmarks, the tables): they link it, so they run the very code the plug-in
# runs, and the framework's module headers they include need the include paths
# and definitions that code was compiled with. Their own sources get the
# project's warnings. Call it once all of the target's sources are listed.
function (brazier_use_shared_code target)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Brazier,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Brazier,COMPILE_DEFINITIONS>)
    target_link_libraries (${target} PRIVATE Brazier)
    brazier_own_warnings (${target})
endfunction()

# Builds the framework's events module for Windows with a patched copy of its
# Windows message queue, taken from the installed JUCE at configure time, so that
# a host's free of an instance never deletes it under a message the framework is
# dispatching (see brazier::MessageThreadGate and the LV2 client's cleanup,
# cmake/PatchJuceLv2Client.cmake). Nothing of the framework is kept in the
# repository: each edit names the exact text it replaces and the configure step
# fails when that text is no longer found exactly once.
#
# On Windows the framework's timers, async updates and posted messages run on the
# thread that started it (the host's GUI thread, which instantiates plug-ins), when
# the host's message loop hands its hidden message window a message, and also
# inside the framework's own modal loops. Both reach
# InternalMessageQueue::dispatchMessages() (juce_win32_Messaging.cpp), which now
# passes the gate for each batch it dispatches.
#
# The module's unity file (juce_events.cpp) includes the queue by a relative path,
# so it is compiled from a patched copy too, whose edit includes the patched queue;
# the module folder is added to that copy's include path for its other relative
# includes. Other platforms are left alone.

include (BrazierPatchText)

function (brazier_use_gated_windows_messaging shared_code_target)
    if (NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
        return()
    endif()

    brazier_framework_module_dir (module_dir juce_events
        juce_events.cpp native/juce_win32_Messaging.cpp)
    set (unity "${module_dir}/juce_events.cpp")
    set (patched_dir "${CMAKE_BINARY_DIR}/patched-juce/events")

    file (READ "${module_dir}/native/juce_win32_Messaging.cpp" queue)
    brazier_patch_text (queue "Windows message queue: gated dispatch"
        "    void dispatchMessages()
    {
        ReferenceCountedArray<MessageManager::MessageBase> messagesToDispatch;"
        "    void dispatchMessages()
    {
        // Brazier: never while a host frees an instance (see MessageThreadGate.h).
        const brazier::MessageThreadGate::Dispatch dispatching;
        ReferenceCountedArray<MessageManager::MessageBase> messagesToDispatch;")
    brazier_write_patched_source ("${patched_dir}/BrazierWin32Messaging.cpp" "${queue}")

    file (READ "${unity}" module)
    brazier_patch_text (module "events module: the gate"
        "#include \"juce_events.h\""
        "#include <processor/MessageThreadGate.h> // Brazier: see cmake/PatchJuceWindowsMessaging.cmake
#include \"juce_events.h\"")
    brazier_patch_text (module "events module: the gated Windows message queue"
        " #include \"native/juce_win32_Messaging.cpp\""
        " #include \"${patched_dir}/BrazierWin32Messaging.cpp\" // Brazier: checked edit, see cmake/PatchJuceWindowsMessaging.cmake")
    brazier_compile_module_from_patched_unity (${shared_code_target} juce_events "${module_dir}"
                                               "${patched_dir}" "${module}")
endfunction()

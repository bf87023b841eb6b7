# Builds the plug-in's LV2 entry points from a patched copy of the framework's LV2
# client, taken from the installed JUCE at configure time. Nothing of the framework
# is kept in the repository: each edit below names the exact text it replaces and
# the configure step fails when that text is no longer found exactly once, so a
# changed framework cannot silently drop a fix.
#
# The edits:
#  1. run() resized its buffer to each block's length keeping the content, which
#     allocates on the audio thread whenever a block is longer than the one before.
#     The buffer is prepared for the host's maximum block length, so re-pointing it
#     without keeping content never allocates (the input is copied in right after).
#  2. retrieve() decoded the saved "StateString" with a reader that trusts a leading
#     size prefix ("-1." asks for a huge block and aborts the host). The text is now
#     checked first and an unusable state is ignored.
#  3. A parameter value from the host went through the parameter's range even when
#     it was NaN or infinite, and a choice parameter turns that into its first
#     choice. Non-finite host values are now dropped: the last value stands.

set (BRAZIER_JUCE_LV2_CLIENT_DIR "${CMAKE_BINARY_DIR}/patched-juce")

function (brazier_patch_text content_var description old new)
    string (FIND "${${content_var}}" "${old}" first)
    string (FIND "${${content_var}}" "${old}" last REVERSE)
    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "Patching JUCE's LV2 client failed (${description}): "
                             "the expected framework source was not found exactly once. "
                             "Check the edit against the installed JUCE version.")
    endif()
    string (REPLACE "${old}" "${new}" patched "${${content_var}}")
    set (${content_var} "${patched}" PARENT_SCOPE)
endfunction()

function (brazier_use_patched_lv2_client shared_code_target)
    get_target_property (module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set (client_dir "${module_path}/juce_audio_plugin_client")
    set (original "${client_dir}/LV2/juce_LV2_Client.cpp")
    set (wrapper  "${client_dir}/juce_audio_plugin_client_LV2.cpp")
    if (NOT EXISTS "${original}" OR NOT EXISTS "${wrapper}")
        message (FATAL_ERROR "JUCE's LV2 client sources were not found under ${client_dir}")
    endif()
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${wrapper}")

    file (READ "${original}" client)

    brazier_patch_text (client "allocation-free block buffer"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true); // Brazier: never allocate here")

    brazier_patch_text (client "checked state string"
        "        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);"
        "        // Brazier: check the saved text before the framework's reader trusts its size prefix.
        if (! brazier::isUsableStateString (static_cast<const char*> (data), size))
            return LV2_STATE_ERR_UNKNOWN;

        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);")

    brazier_patch_text (client "finite host values"
        "    void setValueFromHost (LV2_URID urid, float value) noexcept
    {
        const auto it = uridToIndexMap.find (urid);"
        "    void setValueFromHost (LV2_URID urid, float value) noexcept
    {
        if (! std::isfinite (value)) // Brazier: a non-finite host value leaves the parameter as it is
            return;

        const auto it = uridToIndexMap.find (urid);")

    brazier_patch_text (client "state check declaration"
        "#include <fstream>"
        "#include <fstream>
#include <processor/StateSafety.h> // Brazier: isUsableStateString")

    file (MAKE_DIRECTORY "${BRAZIER_JUCE_LV2_CLIENT_DIR}")
    # Write through a copy-if-different so an unchanged configure rebuilds nothing.
    file (WRITE "${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp.new" "${client}")
    configure_file ("${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp.new"
                    "${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp" COPYONLY)

    # Swap the framework's LV2 translation unit for the patched copy.
    get_target_property (sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list (FIND sources "${wrapper}" index)
    if (index EQUAL -1)
        message (FATAL_ERROR "JUCE's LV2 wrapper target no longer lists ${wrapper}")
    endif()
    list (REMOVE_AT sources ${index})
    list (APPEND sources "${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp")
    set_property (TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

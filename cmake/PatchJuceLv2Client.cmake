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
#  4. Hosts learn parameter values only from patch:Set messages on the control
#     output, and the client wrote them only for changes the plug-in made itself:
#     it never answered a host's patch:Get and never told the host the values it
#     starts with or a state restore brings in, so hosts showed and automated wrong
#     values. brazier::HostValueReports now answers patch:Get in the same run and
#     reports every value in the first run after instantiation and after each
#     restore; all these reports, the client's own included, are written whole
#     within the output's capacity (the forge kept cut-off messages before), and
#     what does not fit is reported in the next run.
#  5. The framework runs every instance's timers and messages on its message thread
#     (on Linux a thread of the client's own, or the host's GUI thread while a face
#     is open), and cleanup deleted the instance on whichever thread the host freed
#     it from, under a callback possibly still running on it (the parameter tree's
#     flush: a use after free). Each dispatch of the message loops in the client's
#     message-thread header now passes brazier::MessageThreadGate, and cleanup
#     deletes the instance inside the gate's Free: it waits for a dispatch under way
#     to end, never for one to happen, so it completes whatever the host's threads
#     do. The framework and its message thread are kept alive across the delete and
#     released after it, outside the gate, so that the last instance's shutdown
#     (which joins the message thread) never waits inside it. (On Windows the
#     framework's own message queue passes the gate: PatchJuceWindowsMessaging.cmake.)

set (BRAZIER_JUCE_LV2_CLIENT_DIR "${CMAKE_BINARY_DIR}/patched-juce")

include (BrazierPatchText)

function (brazier_use_patched_lv2_client shared_code_target)
    brazier_framework_module_dir (client_dir juce_audio_plugin_client
        LV2/juce_LV2_Client.cpp juce_audio_plugin_client_LV2.cpp utility/juce_LinuxMessageThread.h)
    set (original "${client_dir}/LV2/juce_LV2_Client.cpp")
    set (wrapper  "${client_dir}/juce_audio_plugin_client_LV2.cpp")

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

    brazier_patch_text (client "parameter values for the host"
        "    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };"
        "    // Brazier: what the host is told of each parameter: its URID and plain value.
    const std::vector<LV2_URID>& getParameterUrids() const noexcept { return indexToUridMap; }

    float getHostValue (size_t index) const noexcept
    {
        const auto& param = *legacyParameters.getParamForIndex ((int) index);

        if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
            return rangedParam->convertFrom0to1 (rangedParam->getValue());

        return param.getValue();
    }

    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };")

    brazier_patch_text (client "host value reports member"
        "    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
    PlayHead playHead;"
        "    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
    brazier::HostValueReports hostValues { mapFeature, JucePlugin_LV2URI, parameters.getParameterUrids() };
    PlayHead playHead;")

    brazier_patch_text (client "reading patch:Get"
        "            patchSetHelper.processPatchSet (event, Callback { *this });"
        "            patchSetHelper.processPatchSet (event, Callback { *this });
            hostValues.readRequest (*event); // Brazier: a patch:Get is answered after processing")

    brazier_patch_text (client "the plug-in's own changes as whole reports"
        "            if (options.parameterValue)
            {
                lv2_atom_forge_frame_time (forge, 0);

                lv2_shared::ObjectFrame object { forge, (uint32_t) 0, patchSetHelper.mLV2_PATCH__Set };

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__property);
                lv2_atom_forge_urid (forge, paramUrid);

                lv2_atom_forge_key (forge, patchSetHelper.mLV2_PATCH__value);
                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());
            }"
        "            // Brazier: reported below with the answers, whole or in the next run.
            ignoreUnused (paramUrid);

            if (options.parameterValue)
                hostValues.owe ((size_t) param.getParameterIndex());")

    brazier_patch_text (client "writing the owed reports"
        "        if (shouldSendStateChange.exchange (false))"
        "        // Brazier: answers, values the host has not seen and the plug-in's own changes.
        hostValues.writeOwed (*forge, [this] (size_t index) { return parameters.getHostValue (index); });

        if (shouldSendStateChange.exchange (false))")

    brazier_patch_text (client "reporting restored values"
        "                               const LV2_Feature* const*)
    {
        size_t size = 0;"
        "                               const LV2_Feature* const*)
    {
        hostValues.oweAll(); // Brazier: the next run tells the host what the restore brought in

        size_t size = 0;")

    brazier_patch_text (client "our declarations"
        "#include <fstream>"
        "#include <fstream>
#include <processor/HostValueReports.h> // Brazier: answers and reports to the host
#include <processor/StateSafety.h>      // Brazier: isUsableStateString")

    brazier_patch_text (client "cleanup inside the message-thread gate"
        "        [] (LV2_Handle instance)
        {
            JUCE_AUTORELEASEPOOL
            {
                delete static_cast<LV2PluginInstance*> (instance);
            }
        },"
        "        [] (LV2_Handle instance)
        {
            JUCE_AUTORELEASEPOOL
            {
                // Brazier: the instance is deleted only while nothing on the message
                // thread runs, and the framework and its message thread outlive the
                // delete, so that their shutdown (after the last instance) happens
                // outside the gate.
                const ScopedJuceInitialiser_GUI keepFramework;
               #if JUCE_LINUX || JUCE_BSD
                const SharedResourcePointer<MessageThread> keepMessageThread;
               #endif
                {
                    const brazier::MessageThreadGate::Free freeing;
                    delete static_cast<LV2PluginInstance*> (instance);
                }
            }
        },")

    brazier_patch_text (client "the gated message thread"
        "#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>"
        "#include <processor/MessageThreadGate.h> // Brazier: message dispatch against instance frees
#include \"BrazierLinuxMessageThread.h\"     // Brazier: the client's message loops, gated")

    brazier_write_patched_source ("${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp" "${client}")

    # The client's message-thread header: each dispatch of its two loops (its own
    # thread's, and the one the host drives through a face's idle calls) is a
    # brazier::MessageThreadGate::Dispatch.
    file (READ "${client_dir}/utility/juce_LinuxMessageThread.h" message_thread)
    brazier_patch_text (message_thread "gated dispatch on the client's own thread"
        "        while (! threadShouldExit())
        {
            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }"
        "        while (! threadShouldExit())
        {
            if (! dispatchGated())
                Thread::sleep (1);
        }")
    brazier_patch_text (message_thread "gated dispatch driven by the host"
        "        for (;;)
            if (! dispatchNextMessageOnSystemQueue (true))
                return;"
        "        for (;;)
            if (! dispatchGated())
                return;")
    brazier_patch_text (message_thread "the gated dispatch"
        "bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);"
        "bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

// Brazier: one dispatch of pending messages, never while an instance is being freed.
inline bool dispatchGated()
{
    const brazier::MessageThreadGate::Dispatch dispatching;
    return dispatchNextMessageOnSystemQueue (true);
}")
    brazier_write_patched_source ("${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLinuxMessageThread.h" "${message_thread}")

    # Swap the framework's LV2 translation unit for the patched copy.
    brazier_swap_module_source (juce_audio_plugin_client_LV2 "${wrapper}"
                                "${BRAZIER_JUCE_LV2_CLIENT_DIR}/BrazierLV2Client.cpp")
endfunction()

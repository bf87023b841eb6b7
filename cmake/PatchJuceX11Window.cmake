# Builds the framework's GUI module on Linux with a patched copy of its X11 window
# code, taken from the installed JUCE at configure time. Nothing of the framework is
# kept in the repository: each edit names the exact text it replaces and the
# configure step fails when that text is no longer found exactly once.
#
# Why: the window code looked the window-manager atoms up only if they already
# existed on the X server (XInternAtom with only_if_exists). Without a window
# manager they do not, the lookups return 0 (None), and the code then sent
# requests naming atom 0: every editor window's WM_PROTOCOLS property
# (ChangeProperty) and every minimised-state query (GetProperty of WM_STATE, made
# whenever a component asks whether it is showing). Each is a BadAtom error on the
# plug-in's X connection, and a host that keeps Xlib's default error handler ends
# at the first. The plug-in must not install an error handler of its own (the
# handler is process-wide and belongs to the host), so the requests must be valid.
#
# The edits (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp):
#  1. XWindowSystemUtilities::Atoms: the ICCCM atoms the window code names in
#     requests without checking them (WM_PROTOCOLS with the protocols it lists,
#     WM_CHANGE_STATE, WM_STATE) and _NET_WM_PING are interned (created when
#     missing) instead of looked up. Under a window manager they exist already, so
#     the values and the requests made are the same as before.
#  2. removeWindowDecorations(): the KDE window-type override is written into the
#     _NET_WM_WINDOW_TYPE property only when that atom exists (the code beside it
#     checks it the same way), not into atom 0.
# The other look-ups that may yield 0 are checked before use by the framework
# itself (_NET_WM_WINDOW_TYPE, _NET_WM_STATE, the Motif and KDE hints,
# _NET_FRAME_EXTENTS, _NET_WORKAREA); the client messages sent to the root window
# with such a type are not checked by the server.
#
# The module's unity file (juce_gui_basics.cpp) includes the window code by a
# relative path, so it is compiled from a patched copy too, whose one edit includes
# the patched window code; the module folder is added to that copy's include path
# for its other relative includes. The Windows build compiles no X11 code and is
# left alone.

include (BrazierPatchText)

function (brazier_use_patched_x11_window shared_code_target)
    if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()

    brazier_framework_module_dir (module_dir juce_gui_basics
        juce_gui_basics.cpp native/x11/juce_linux_XWindowSystem.cpp)
    set (unity "${module_dir}/juce_gui_basics.cpp")
    set (window_code "${module_dir}/native/x11/juce_linux_XWindowSystem.cpp")

    set (patched_dir "${CMAKE_BINARY_DIR}/patched-juce/x11")

    file (READ "${window_code}" windowing)

    brazier_patch_text (windowing "X11 window code: interned window-manager atoms"
        "    protocols                    = getIfExists (display, \"WM_PROTOCOLS\");
    protocolList [TAKE_FOCUS]    = getIfExists (display, \"WM_TAKE_FOCUS\");
    protocolList [DELETE_WINDOW] = getIfExists (display, \"WM_DELETE_WINDOW\");
    protocolList [PING]          = getIfExists (display, \"_NET_WM_PING\");
    changeState                  = getIfExists (display, \"WM_CHANGE_STATE\");
    state                        = getIfExists (display, \"WM_STATE\");"
        "    // Brazier: interned, not looked up. The window code names these in requests
    // unchecked, and without a window manager they do not exist yet (atom 0 is a
    // BadAtom error, which ends a host that keeps Xlib's default error handler).
    protocols                    = getCreating (display, \"WM_PROTOCOLS\");
    protocolList [TAKE_FOCUS]    = getCreating (display, \"WM_TAKE_FOCUS\");
    protocolList [DELETE_WINDOW] = getCreating (display, \"WM_DELETE_WINDOW\");
    protocolList [PING]          = getCreating (display, \"_NET_WM_PING\");
    changeState                  = getCreating (display, \"WM_CHANGE_STATE\");
    state                        = getCreating (display, \"WM_STATE\");")

    brazier_patch_text (windowing "X11 window code: checked window-type property"
        "    hints = XWindowSystemUtilities::Atoms::getIfExists (display, \"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE\");

    if (hints != None)"
        "    hints = XWindowSystemUtilities::Atoms::getIfExists (display, \"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE\");

    if (hints != None && atoms.windowType != None) // Brazier: never a property named atom 0")

    brazier_write_patched_source ("${patched_dir}/BrazierXWindowSystem.cpp" "${windowing}")

    file (READ "${unity}" module)
    brazier_patch_text (module "GUI module: the patched X11 window code"
        " #include \"native/x11/juce_linux_XWindowSystem.cpp\""
        " #include \"${patched_dir}/BrazierXWindowSystem.cpp\" // Brazier: checked edits, see cmake/PatchJuceX11Window.cmake")
    brazier_compile_module_from_patched_unity (${shared_code_target} juce_gui_basics "${module_dir}"
                                               "${patched_dir}" "${module}")
endfunction()

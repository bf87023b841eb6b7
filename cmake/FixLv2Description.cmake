# Post-build step: corrects the LV2 description that JUCE writes into the bundle.
# Run as: cmake -D BUNDLE=<path to Brazier.lv2> -P FixLv2Description.cmake
#
# - The page choice's scale points are written as normalised values (0, 0.5, 1)
#   while its range and the values the plug-in takes are plain (0..2): a host
#   offering the list would pick the wrong page. They become 0, 1, 2.
# - lv2_validate errors: doap:maintainer/doap:release need a doap:Project subject;
#   lv2:enumeration is a port property, not a parameter one; ui:noUserResize is not
#   extension data and opts:interface is not a feature; the generated preset uses a
#   program property that nothing defines; the maintainer's mailbox needs "mailto:".
#
# Each edit names the exact text it expects; the build fails when it is missing,
# so a changed framework cannot slip an uncorrected description into the bundle.
# The step is idempotent: an already corrected file is left as it is.

if (NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}")
    message (FATAL_ERROR "FixLv2Description: BUNDLE must name the built .lv2 folder")
endif()

function (fix_text file_var description old new)
    string (FIND "${${file_var}}" "${new}" already)
    if (NOT already EQUAL -1 AND NOT "${new}" STREQUAL "")
        return()
    endif()
    string (FIND "${${file_var}}" "${old}" first)
    string (FIND "${${file_var}}" "${old}" last REVERSE)
    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "FixLv2Description: cannot correct ${description}: "
                             "the expected text was not found exactly once")
    endif()
    string (REPLACE "${old}" "${new}" fixed "${${file_var}}")
    set (${file_var} "${fixed}" PARENT_SCOPE)
endfunction()

function (remove_text file_var description old)
    string (FIND "${${file_var}}" "${old}" first)
    if (first EQUAL -1)
        if (NOT EXISTS "${BUNDLE}/.description-corrected")
            message (FATAL_ERROR "FixLv2Description: cannot correct ${description}: text not found")
        endif()
        return()
    endif()
    string (REPLACE "${old}" "" fixed "${${file_var}}")
    set (${file_var} "${fixed}" PARENT_SCOPE)
endfunction()

# A fresh description from the framework's helper has no marker yet.
file (READ "${BUNDLE}/dsp.ttl" dsp)
string (FIND "${dsp}" "rdf:value 0.5 ;" fresh)
if (NOT fresh EQUAL -1)
    file (REMOVE "${BUNDLE}/.description-corrected")
endif()

fix_text (dsp "the page's scale points"
    "rdfs:label \"Medium\" ;\n\t\trdf:value 0.5 ;"
    "rdfs:label \"Medium\" ;\n\t\trdf:value 1 ;")
fix_text (dsp "the page's last scale point"
    "rdfs:label \"Well\" ;\n\t\trdf:value 1 ;"
    "rdfs:label \"Well\" ;\n\t\trdf:value 2 ;")
remove_text (dsp "the page's port property" "\tlv2:portProperty lv2:enumeration ;\n")
fix_text (dsp "the plug-in's project type"
    "\ta lv2:Plugin ;\n\tdoap:name"
    "\ta lv2:Plugin , doap:Project ;\n\tdoap:name")
# Hosts derive a parameter's symbol from its URI ("brazier_drive") unless one is
# stated: state the parameter id, so "drive", "blend" and "page" are the symbols.
# Only a fresh description gets them (a corrected one has them already).
if (NOT fresh EQUAL -1)
    set (parameter_pattern "plug:([A-Za-z_][A-Za-z0-9_]*)\n\ta lv2:Parameter ;\n")
    string (REGEX MATCH "${parameter_pattern}" any_parameter "${dsp}")
    if (NOT any_parameter)
        message (FATAL_ERROR "FixLv2Description: cannot correct the parameters' symbols: "
                             "no parameter written as expected")
    endif()
    string (REGEX REPLACE "${parameter_pattern}"
                          "plug:\\1\n\ta lv2:Parameter ;\n\tlv2:symbol \"\\1\" ;\n" dsp "${dsp}")
endif()
string (REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" dsp "${dsp}")
file (WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

file (READ "${BUNDLE}/ui.ttl" ui)
remove_text (ui "the UI's extension data" "\t\tui:noUserResize ,\n")
remove_text (ui "the UI's optional features" "\t\topts:interface ,\n")
file (WRITE "${BUNDLE}/ui.ttl" "${ui}")

file (READ "${BUNDLE}/manifest.ttl" manifest)
string (REGEX MATCH "<([^>]+):Program>" program_match "${manifest}")
if (NOT program_match)
    message (FATAL_ERROR "FixLv2Description: the preset's program property was not found")
endif()
set (program_uri "${CMAKE_MATCH_1}:Program")
string (FIND "${manifest}" "<${program_uri}>\n\ta rdf:Property" defined)
if (defined EQUAL -1)
    string (APPEND manifest
        "<${program_uri}>\n"
        "\ta rdf:Property ;\n"
        "\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"Index of the plug-in's built-in program.\" ;\n"
        "\trdfs:range xsd:int .\n")
    string (REPLACE "@prefix pset:" "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n@prefix pset:" manifest "${manifest}")
endif()
file (WRITE "${BUNDLE}/manifest.ttl" "${manifest}")

file (TOUCH "${BUNDLE}/.description-corrected")

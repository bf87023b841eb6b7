# Post-build step: corrects the LV2 description that JUCE writes into the bundle.
# Run as: cmake -D BUNDLE=<path to Brazier.lv2> -P FixLv2Description.cmake
#
# - The page choice's scale points are written as normalised values (0, 0.5, 1)
#   while its range and the values the plug-in takes are plain (0..2): a host
#   offering the list would pick the wrong page. They become 0, 1, 2.
# - lv2_validate errors: doap:maintainer/doap:release need a doap:Project subject,
#   so they move to a doap:Project node that the plug-in names with lv2:project
#   (typing the plug-in itself as a project makes linters reject its class);
#   lv2:enumeration is a port property, not a parameter one; ui:noUserResize is not
#   extension data and opts:interface is not a feature; a named preset's program
#   property needs a definition; the maintainer's mailbox needs "mailto:".
# - The parameters' bounds and defaults are written as integers ("100"), which
#   linters reject for float parameters: they become decimals ("100.0").
# - The plug-in's class is lv2:DistortionPlugin, so hosts file it with its kind.
# - The framework publishes each program as a preset; Brazier's one program has
#   no name and selects nothing, so hosts listed an empty-named preset that did
#   nothing. Presets without a name are left out.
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
fix_text (dsp "the plug-in's class"
    "\ta lv2:Plugin ;\n\tdoap:name"
    "\ta lv2:Plugin , lv2:DistortionPlugin ;\n\tdoap:name")

# The maintainer and the release belong to a doap:Project: move them, as they
# stand, into one that the plug-in names with lv2:project.
string (FIND "${dsp}" "\tlv2:project [\n" has_project)
if (has_project EQUAL -1)
    string (FIND "${dsp}" "\tdoap:maintainer [\n" people_start)
    string (FIND "${dsp}" "\tlv2:optionalFeature\n" people_end)
    string (REGEX MATCH "\tdoap:name (\"[^\"]*\") ;\n" plugin_name "${dsp}")
    set (project_name "${CMAKE_MATCH_1}")
    if (people_start EQUAL -1 OR people_end LESS people_start OR NOT plugin_name)
        message (FATAL_ERROR "FixLv2Description: cannot correct the maintainer's subject: "
                             "the plug-in's name, maintainer and release were not found as expected")
    endif()
    math (EXPR people_length "${people_end} - ${people_start}")
    string (SUBSTRING "${dsp}" ${people_start} ${people_length} people)
    string (FIND "${people}" "\tdoap:release [\n" has_release)
    if (has_release EQUAL -1)
        message (FATAL_ERROR "FixLv2Description: cannot correct the release's subject: not found after the maintainer")
    endif()
    string (REPLACE "\n\t" "\n\t\t" indented "\t${people}")
    string (REPLACE "${people}"
                    "\tlv2:project [\n\t\ta doap:Project ;\n\t\tdoap:name ${project_name} ;\n${indented}\t] ;\n"
                    dsp "${dsp}")
endif()

# Float parameters' bounds and defaults as decimals; the build fails if any
# bound or default is still not a plain decimal afterwards.
string (REGEX REPLACE "(\tlv2:(default|minimum|maximum) -?[0-9]+)([ \t]+[;.])" "\\1.0\\3" dsp "${dsp}")
string (REGEX MATCHALL "\tlv2:(default|minimum|maximum) [^ \t;\n]+" bounds "${dsp}")
if (NOT bounds)
    message (FATAL_ERROR "FixLv2Description: no bounds or defaults found to check")
endif()
foreach (bound IN LISTS bounds)
    if (NOT bound MATCHES " -?[0-9]+\\.[0-9]+$")
        message (FATAL_ERROR "FixLv2Description: \"${bound}\" is not written as a decimal")
    endif()
endforeach()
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
string (REGEX REPLACE
    "<[^>]+>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>]+> ;\n\trdfs:label \"\" ;\n\tstate:state \\[ <[^>]+> \"[0-9]+\"\\^\\^xsd:int ; \\] \\.\n\n?"
    "" manifest "${manifest}")
string (FIND "${manifest}" "rdfs:label \"\"" unnamed)
if (NOT unnamed EQUAL -1)
    message (FATAL_ERROR "FixLv2Description: an unnamed preset is not written as expected")
endif()
string (REGEX MATCH "<([^>]+):Program>" program_match "${manifest}")
set (program_uri "${CMAKE_MATCH_1}:Program")
string (FIND "${manifest}" "<${program_uri}>\n\ta rdf:Property" defined)
if (program_match AND defined EQUAL -1)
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

# zanvo_render_pictures(<name> SOURCE_DIR <dir> DESTINATION <dir> [COMMENT <text>]
#                       PICTURES <drawing>.svg=<file>:<width>x<height>...)
#
# Renders SVG drawings of the source tree into the PNG and JPEG pictures of the data tree with
# the zanvo-svg2png tool: each picture is made again when its drawing or the tool changes.
# <name> builds them; every such target is part of zanvo_pictures, which the program and the
# tests depend on.
add_custom_target(zanvo_pictures ALL)

function(zanvo_render_pictures name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SOURCE_DIR;DESTINATION;COMMENT" "PICTURES")
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCE_DIR OR NOT ARG_DESTINATION OR NOT ARG_PICTURES)
        message(FATAL_ERROR "zanvo_render_pictures: SOURCE_DIR, DESTINATION and PICTURES are "
                            "required (${ARG_UNPARSED_ARGUMENTS})")
    endif()
    if(NOT ARG_COMMENT)
        set(ARG_COMMENT "Rendering the pictures of ${ARG_DESTINATION}")
    endif()
    set(outputs)
    set(sources)
    foreach(picture IN LISTS ARG_PICTURES)
        if(NOT picture MATCHES "^([^=]+)=([^:]+):[0-9]+x[0-9]+$")
            message(FATAL_ERROR "zanvo_render_pictures: \"${picture}\" is no "
                                "<drawing>=<file>:<width>x<height>")
        endif()
        list(APPEND sources "${ARG_SOURCE_DIR}/${CMAKE_MATCH_1}")
        list(APPEND outputs "${ARG_DESTINATION}/${CMAKE_MATCH_2}")
    endforeach()
    list(REMOVE_DUPLICATES sources)
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${ARG_DESTINATION}"
        COMMAND zanvo-svg2png "${ARG_SOURCE_DIR}" "${ARG_DESTINATION}" ${ARG_PICTURES}
        DEPENDS zanvo-svg2png ${sources}
        COMMENT "${ARG_COMMENT}"
        VERBATIM)
    add_custom_target(${name} DEPENDS ${outputs})
    add_dependencies(zanvo_pictures ${name})
endfunction()

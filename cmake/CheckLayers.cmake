# Fails when a source file includes from a higher layer, or when a file of the core library
# includes a widget or browser header.
#
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<layer>,<layer>... -DCORE_FOLDERS=<folder>,... -P CheckLayers.cmake
#
# LAYERS lists the layers lowest first; the folders of one layer are joined by "+". A folder may
# include from its own layer and from the layers before it. Files below a "widgets" folder belong
# to the user-interface library and may include widget headers; CORE_FOLDERS names the folders of
# the core library.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT LAYERS)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DLAYERS=<layers> -P CheckLayers.cmake")
endif()

string(REPLACE "," ";" LAYERS "${LAYERS}")
string(REPLACE "," ";" core_folders "${CORE_FOLDERS}")
set(rank 0)
foreach(layer IN LISTS LAYERS)
    string(REPLACE "+" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(layer_of_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

set(violations "")
foreach(layer IN LISTS LAYERS)
    string(REPLACE "+" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
            continue()
        endif()
        set(own ${layer_of_${folder}})
        file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
             "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
        foreach(source IN LISTS sources)
            file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
            foreach(line IN LISTS includes)
                if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
                    set(target "${CMAKE_MATCH_1}")
                    if(DEFINED layer_of_${target} AND layer_of_${target} GREATER own)
                        string(APPEND violations
                               "\n  ${source}: ${line} (${folder} is below ${target})")
                    endif()
                endif()
                if(folder IN_LIST core_folders AND NOT source MATCHES "/widgets/"
                   AND line MATCHES "<(QtWidgets|QtWebEngine[A-Za-z]*|QtPrintSupport)/")
                    string(APPEND violations
                           "\n  ${source}: ${line} (the core library has no widgets)")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that point the wrong way:${violations}")
endif()

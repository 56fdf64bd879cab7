# Writes the subresource integrity values ("sha384-" + base64 digest) of the library files that
# pages may load from a public library service into a C++ include, so that the values always fit
# the versions the build lays.
# Run with -DOUTPUT=<include>, -DNAMES=<name,name,...>, and for each name -D<name>=<file> and
# -D<name>Package=<the package.json of its package>, whose version is written beside the value.

function(zanvo_base64_of_hex hex out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    string(LENGTH "${hex}" length)
    math(EXPR rest "${length} % 6")
    if(NOT rest EQUAL 0)
        message(FATAL_ERROR "a digest of whole groups of three bytes is expected")
    endif()
    set(result "")
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${hex}" ${at} 6 group)
        math(EXPR value "0x${group}")
        foreach(shift 18 12 6 0)
            math(EXPR index "(${value} >> ${shift}) & 63")
            string(SUBSTRING "${alphabet}" ${index} 1 letter)
            string(APPEND result "${letter}")
        endforeach()
        math(EXPR at "${at} + 6")
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" names "${NAMES}")
set(text "// Made by cmake/LibraryIntegrity.cmake from the library files.\n")
foreach(name IN LISTS names)
    if(NOT EXISTS "${${name}}")
        message(FATAL_ERROR "${${name}} is missing: run scripts/install-deps")
    endif()
    file(SHA384 "${${name}}" digest)
    zanvo_base64_of_hex("${digest}" encoded)
    string(APPEND text "inline constexpr char ${name}[] = \"sha384-${encoded}\";\n")
    file(READ "${${name}Package}" package)
    string(JSON version GET "${package}" version)
    string(APPEND text "inline constexpr char ${name}Version[] = \"${version}\";\n")
endforeach()
# Written only when it changes, so that a rebuild of the data compiles nothing again.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)

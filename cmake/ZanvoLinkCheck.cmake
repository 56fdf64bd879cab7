# Links every object of a static library, with the libraries it links, into a program of its own.
# A call from the library up into a library it does not link then fails the build: in the
# programs that link both, the linker would find the symbol whenever something else pulled the
# object that defines it in, and the upward call would go unnoticed.
function(zanvo_check_link target)
    add_executable(${target}_linkcheck "${ZANVO_LINK_CHECK_MAIN}")
    target_link_libraries(${target}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(${target}_linkcheck PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/linkcheck")
endfunction()

set(ZANVO_LINK_CHECK_MAIN "${CMAKE_CURRENT_LIST_DIR}/linkcheck-main.cpp")

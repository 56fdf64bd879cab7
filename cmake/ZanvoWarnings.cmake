# Warnings for our own targets (never for third-party code).
function(zanvo_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
    if(ZANVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

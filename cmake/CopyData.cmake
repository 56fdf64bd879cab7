# Copies the program data tree beside the executable. file(COPY) skips files whose copy already
# has the same time stamp, so an incremental build copies only what changed. EXCLUDE lists, with
# "|" between them, the files and folders (relative to the tree) that the build makes otherwise
# (enciphered templates, zipped template folders) instead of copying; an excluded folder is left
# out with everything in it.
set(exclusions)
if(EXCLUDE)
    string(REPLACE "|" ";" excluded "${EXCLUDE}")
    foreach(path IN LISTS excluded)
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${SOURCE_DIR}/${path}")
        list(APPEND exclusions REGEX "^${pattern}$" EXCLUDE)
    endforeach()
endif()
if(EXISTS "${SOURCE_DIR}")
    file(COPY "${SOURCE_DIR}/" DESTINATION "${TARGET_DIR}"
         PATTERN "node_modules" EXCLUDE
         PATTERN "package.json" EXCLUDE
         PATTERN "package-lock.json" EXCLUDE
         ${exclusions})
endif()

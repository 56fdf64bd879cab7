# Copies the program data tree beside the executable. file(COPY) skips files whose copy already
# has the same time stamp, so an incremental build copies only what changed.
if(EXISTS "${SOURCE_DIR}")
    file(COPY "${SOURCE_DIR}/" DESTINATION "${TARGET_DIR}"
         PATTERN "node_modules" EXCLUDE
         PATTERN "package.json" EXCLUDE
         PATTERN "package-lock.json" EXCLUDE)
endif()

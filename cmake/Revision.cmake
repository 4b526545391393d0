# Writes the source revision (git describe) into a header, rewriting it only
# when it changed, so that --version names the build's commit.
#   cmake -DSOURCE_DIR=... -DOUT=... -P Revision.cmake
set(revision "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --exclude "*"
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE revision ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(text "// Made by cmake/Revision.cmake at build time.\n#pragma once\n#define PIZZA_REVISION \"${revision}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()

# Run at every build (cmake -P): writes build_info.h naming the revision the
# program was built from and the day it was built. The header is replaced only
# when its text changes, so an unchanged build recompiles nothing.
#   -DSOURCE_DIR=<checkout>  -DOUTPUT=<header path>
set(revision "unknown revision")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
    OUTPUT_VARIABLE git_revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE git_result)
  if(git_result EQUAL 0 AND NOT git_revision STREQUAL "")
    set(revision "git ${git_revision}")
  endif()
endif()

# Honour SOURCE_DATE_EPOCH, so reproducible builds give the same text.
string(TIMESTAMP build_day "%d" UTC)
string(TIMESTAMP build_month_year "%B %Y" UTC)
math(EXPR build_day "${build_day}") # no leading zero
set(build_date "${build_day} ${build_month_year}")

set(content "// Generated at build time; do not edit.
#pragma once
#define PWK_BUILD_REVISION \"${revision}\"
#define PWK_BUILD_DATE \"${build_date}\"
")
set(tmp "${OUTPUT}.tmp")
file(WRITE ${tmp} "${content}")
file(COPY_FILE ${tmp} ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${tmp})

# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes the package's changelog.gz (a native package's changelog in Debian's
# format) from the version and the tags of the git history:
#
#   cmake -DSOURCE_DIR=... -DVERSION=1.0.0 -DPACKAGE=kd52l -DMAINTAINER="..."
#         -DOUT=.../changelog.gz -P cmake/Changelog.cmake
#
# The newest entry is VERSION, with the commits since the newest tag of an
# older version; below it one entry per older version tag (v1.2.3 or 1.2.3)
# with the commits since the tag before. Without a history (a source tarball,
# git missing, a tree git will not read) or without tags, the one entry says
# which version this is. Commit dates make the file the same on every build
# of the same commit; the file is only rewritten when it changes.
foreach(var SOURCE_DIR VERSION PACKAGE MAINTAINER OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Changelog.cmake needs -D${var}=...")
  endif()
endforeach()

find_program(GIT_PROGRAM git)
find_program(GZIP_PROGRAM gzip REQUIRED)

function(git out)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} ${ARGN}
                  OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "kd52l (1.2.3) unstable; urgency=medium", the changes, the sign-off.
function(entry out version changes date)
  if(changes STREQUAL "")
    set(changes "  * Release ${version}.")
  endif()
  set(${out} "${PACKAGE} (${version}) unstable; urgency=medium\n\n${changes}\n\n -- ${MAINTAINER}  ${date}\n" PARENT_SCOPE)
endfunction()

# The changes of a range of history, one wrapped item per commit.
function(changes out range)
  git(text log --no-merges "--format=%w(78,2,4)* %s" ${range} --)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(history OFF)
if(GIT_PROGRAM)
  git(inside rev-parse --is-inside-work-tree)
  git(head rev-parse --verify -q HEAD)
  if(inside STREQUAL "true" AND NOT head STREQUAL "")
    set(history ON)
  endif()
endif()

if(history)
  # Version tags, newest version first; a tag of VERSION itself is the newest
  # entry's, not one of its own.
  git(tag_text tag --list --sort=-v:refname)
  string(REPLACE "\n" ";" all_tags "${tag_text}")
  set(older_tags)
  foreach(tag IN LISTS all_tags)
    if(tag MATCHES "^v?([0-9]+(\\.[0-9]+)*)$")
      if(NOT CMAKE_MATCH_1 VERSION_EQUAL VERSION)
        list(APPEND older_tags ${tag})
      endif()
    endif()
  endforeach()

  git(date log -1 --format=%cD HEAD)
  list(LENGTH older_tags count)
  if(count GREATER 0)
    list(GET older_tags 0 previous)
    changes(items "${previous}..HEAD")
  else()
    changes(items HEAD)
  endif()
  entry(text ${VERSION} "${items}" "${date}")
  set(changelog "${text}")

  math(EXPR last "${count} - 1")
  if(count GREATER 0)
    foreach(i RANGE 0 ${last})
      list(GET older_tags ${i} tag)
      string(REGEX REPLACE "^v" "" version ${tag})
      math(EXPR next "${i} + 1")
      if(next LESS count)
        list(GET older_tags ${next} before)
        changes(items "${before}..${tag}")
      else()
        changes(items "${tag}")
      endif()
      git(date log -1 --format=%cD "${tag}^{commit}")
      entry(text ${version} "${items}" "${date}")
      string(APPEND changelog "\n${text}")
    endforeach()
  endif()
else()
  # Now, or $SOURCE_DATE_EPOCH when the build sets one (CMake reads it).
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  entry(changelog ${VERSION} "" "${date}")
endif()

get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
string(REGEX REPLACE "\\.gz$" "" plain ${OUT})
file(WRITE ${plain}.new "${changelog}")
execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c ${plain}.new OUTPUT_FILE ${OUT}.new
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${plain}.new")
endif()
file(COPY_FILE ${plain}.new ${plain} ONLY_IF_DIFFERENT)
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${plain}.new ${OUT}.new)

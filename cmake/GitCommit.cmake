# Run at build time (cmake -P): writes OUT, a header with the git commit the sources are at,
# and rewrites it only when the text changes, so an unchanged tree rebuilds nothing.
#   -DSOURCE_DIR=... -DOUT=... [-DCOMMIT=...]   (COMMIT: given by a build from a source tarball)
# A given commit goes into a C string: only the characters of a commit or version name.
string(REGEX REPLACE "[^0-9A-Za-z._+-]" "" commit "${COMMIT}")
set(modified 0)
if(commit STREQUAL "")
  find_program(GIT git)
  if(GIT AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT rc EQUAL 0)
      set(commit "")
    else()
      # Tracked files changed since that commit (untracked files and build folders do not count).
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                      OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND NOT changes STREQUAL "")
        set(modified 1)
      endif()
    endif()
  endif()
endif()
set(text "// Written by cmake/GitCommit.cmake at build time.\n#define PT_GIT_COMMIT \"${commit}\"\n#define PT_GIT_MODIFIED ${modified}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()

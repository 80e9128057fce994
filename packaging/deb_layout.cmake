# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the Debian package's staging folder before it is
# packed: Debian keeps the programs of games in /usr/games (policy 11.11), while an install
# into any prefix puts the program in bin/, where a user's PATH finds it.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${usr}/bin/vornik")
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${usr}/bin/vornik" "${usr}/games/vornik")
  file(GLOB left "${usr}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${usr}/bin")
  endif()
  # The compilers' notes (.comment) are of no use in the package; strip left them.
  execute_process(COMMAND objcopy --remove-section=.comment "${usr}/games/vornik"
                  RESULT_VARIABLE removed)
  if(NOT removed EQUAL 0)
    message(FATAL_ERROR "objcopy could not remove .comment from the program")
  endif()
endif()

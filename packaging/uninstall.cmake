# cmake --build build --target uninstall: removes every file the last cmake --install of
# this build folder installed (install_manifest.txt) and the folders the installs made
# that are empty now (install_folders.txt). The player's game folder, with the high
# scores, stays unless REMOVE_SCORES is set:
#   cmake -DBUILD=build -DREMOVE_SCORES=ON -P packaging/uninstall.cmake
if(NOT BUILD)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build folder> [-DREMOVE_SCORES=ON] -P uninstall.cmake")
endif()
set(manifest "${BUILD}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "nothing to uninstall: ${manifest} is missing (no cmake --install from ${BUILD})")
endif()
file(STRINGS "${manifest}" files)
set(removed 0)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
# Deepest first, so that a folder emptied by removing its own empty folders goes too.
if(EXISTS "${BUILD}/install_folders.txt")
  file(STRINGS "${BUILD}/install_folders.txt" folders)
  list(SORT folders ORDER DESCENDING)
  foreach(d IN LISTS folders)
    file(GLOB left LIST_DIRECTORIES true "${d}/*")
    if(IS_DIRECTORY "${d}" AND NOT IS_SYMLINK "${d}" AND NOT left)
      file(REMOVE_RECURSE "${d}")  # empty: nothing but the folder goes
    endif()
  endforeach()
  file(REMOVE "${BUILD}/install_folders.txt")
endif()
file(REMOVE "${manifest}")

if(DEFINED ENV{XDG_STATE_HOME} AND "$ENV{XDG_STATE_HOME}" MATCHES "^/")
  set(game "$ENV{XDG_STATE_HOME}/zeko7000")
else()
  set(game "$ENV{HOME}/.local/state/zeko7000")
endif()
message(STATUS "Removed ${removed} files of ZEKO 7000.")
if(IS_DIRECTORY "${game}")
  if(REMOVE_SCORES)
    file(REMOVE_RECURSE "${game}")
    message(STATUS "Removed the game folder ${game} with its high scores.")
  else()
    # The links to the screen files that are gone now; the scores and snapshots stay.
    file(GLOB links "${game}/SC*.000")
    foreach(link IN LISTS links)
      if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
        file(REMOVE "${link}")
      endif()
    endforeach()
    message(STATUS "Your high scores stay in ${game}; to remove them too: "
                   "cmake -DBUILD=${BUILD} -DREMOVE_SCORES=ON -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake "
                   "(or rm -r ${game})")
  endif()
endif()

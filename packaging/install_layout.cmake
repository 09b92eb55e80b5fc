# Where the install puts each kind of file, relative to the prefix. The defaults suit a
# player's ~/.local or /usr/local; a distribution sets its own (debian/rules: the games
# layout under /usr). The programs find their module, messages and pictures from their
# own folder through the relative paths worked out here, so any layout works.
include(GNUInstallDirs)
set(ZEKO_INSTALL_COMMAND_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the zeko7000 command goes (on the player's PATH)")
set(ZEKO_INSTALL_PROGRAM_DIR games CACHE STRING
    "Where kyscolor, kysmono and kysmain go")
set(ZEKO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATAROOTDIR}/zeko7000 CACHE STRING
    "Where the screen files go")
set(ZEKO_SDL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/zeko7000 CACHE STRING
    "Where the window and sound module zeko_sdl.so goes")
option(ZEKO_INSTALL_DOCS "Install LICENSE and NOTICE into the documentation folder" ON)

# zeko_relative_dir(VAR FROM TO): the path from one install folder to another.
function(zeko_relative_dir var from to)
  file(RELATIVE_PATH relative /prefix/${from} /prefix/${to})
  if(relative STREQUAL "")
    set(relative .)
  endif()
  set(${var} ${relative} PARENT_SCOPE)
endfunction()
zeko_relative_dir(ZEKO_PROGRAMS_TO_MODULE ${ZEKO_INSTALL_PROGRAM_DIR} ${ZEKO_SDL_MODULE_DIR})
zeko_relative_dir(ZEKO_PROGRAMS_TO_LOCALE ${ZEKO_INSTALL_PROGRAM_DIR} ${CMAKE_INSTALL_LOCALEDIR})

# The first install step: notes each install folder that is not there yet, so that the
# uninstall target removes the folders the install made and no other.
set(ZEKO_INSTALL_FOLDERS ${ZEKO_INSTALL_COMMAND_DIR} ${ZEKO_INSTALL_PROGRAM_DIR}
    ${ZEKO_INSTALL_DATA_DIR}/questions ${ZEKO_SDL_MODULE_DIR} ${CMAKE_INSTALL_LOCALEDIR}/fi/LC_MESSAGES
    ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_MANDIR}/fi/man6
    ${CMAKE_INSTALL_DATAROOTDIR}/applications ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    ${CMAKE_INSTALL_DATAROOTDIR}/doc/zeko7000)
install(CODE "
  set(notes \"${CMAKE_BINARY_DIR}/install_folders.txt\")
  set(made)
  if(EXISTS \"\${notes}\")
    file(STRINGS \"\${notes}\" made)
  endif()
  foreach(folder ${ZEKO_INSTALL_FOLDERS})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    while(NOT EXISTS \"\${path}\")
      list(APPEND made \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made \"\\n\" text)
  file(WRITE \"\${notes}\" \"\${text}\\n\")
")

# The game as a static web page (emcmake cmake): the page, the program's .js and
# .wasm and the screen files' .data land in ${CMAKE_BINARY_DIR}/site. The build-time
# tools must run here, not in the browser, so they come from a native build of this
# project (ZEKO_HOST_BUILD); nothing that needs gtest, ncurses or SDL is built.
set(ZEKO_HOST_BUILD "" CACHE PATH "A native build of this project, whose build-time tools are used")
if(NOT ZEKO_HOST_BUILD)
  message(FATAL_ERROR "The web build needs -DZEKO_HOST_BUILD=<a native build folder>")
endif()
foreach(tool embed_text bank_checker tune_checker picture_compiler font_converter)
  find_program(ZEKO_HOST_${tool} ${tool} PATHS ${ZEKO_HOST_BUILD}/tools
               PATH_SUFFIXES . ${tool} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ZEKO_HOST_${tool})
    message(FATAL_ERROR "${tool} is not built in ${ZEKO_HOST_BUILD}")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${ZEKO_HOST_${tool}})
endforeach()

set(ZEKO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${ZEKO_SITE_DIR})

add_subdirectory(shared)
add_subdirectory(platform)
add_subdirectory(formats)
add_subdirectory(run)
add_subdirectory(data)
add_subdirectory(screen)
add_subdirectory(show)
add_subdirectory(game)
add_subdirectory(launchers)

add_dependencies(zeko7000 zeko_pictures)
set(ZEKO_PRELOAD)
foreach(picture SCMN.000 SCQM.000 SCRR.000 SCB1.000)
  list(APPEND ZEKO_PRELOAD "SHELL:--preload-file ${ZEKO_GAME_DIR}/${picture}@/${picture}")
endforeach()
# Asyncify lets every wait of the game give the tab back; only the two exports the
# page calls are kept besides main.
target_link_options(zeko7000 PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_zeko_web_audio,_zeko_web_dump
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString ${ZEKO_PRELOAD})
set_target_properties(zeko7000 PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${ZEKO_SITE_DIR})
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${ZEKO_SITE_DIR}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/zeko.js ${ZEKO_SITE_DIR}/zeko.js COPYONLY)

# The game as a static web page (emcmake cmake), before the layers: the build-time tools
# must run here, not in the browser, so they come from a native build of this project
# (ZEKO_HOST_BUILD); nothing that needs gtest, ncurses or SDL is built. After the layers,
# web_site.cmake lays out the page.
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

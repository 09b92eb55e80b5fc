# The game as a static web page, after the layers: the page, the program's .js and .wasm
# and the screen files' .data land in ${ZEKO_SITE_DIR}.
add_dependencies(zeko7000 zeko_pictures)
set(ZEKO_PRELOAD)
foreach(picture SCMN.000 SCQM.000 SCRR.000 SCB1.000)
  list(APPEND ZEKO_PRELOAD "SHELL:--preload-file ${ZEKO_GAME_DIR}/${picture}@/${picture}")
endforeach()
# Asyncify lets every wait of the game give the tab back; only the exports the
# page calls (and malloc and free, for its strings) are kept besides main.
target_link_options(zeko7000 PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_zeko_web_audio,_zeko_web_audio_rest,_zeko_web_dump,_zeko_web_check_questions
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS,addRunDependency,removeRunDependency
  ${ZEKO_PRELOAD})
set_target_properties(zeko7000 PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${ZEKO_SITE_DIR})
# The page's own files, and the service worker that keeps the site for offline play.
# Its cache is named after a digest of every file, so a new build replaces it.
set(ZEKO_PAGE_FILES index.html zeko.js zeko_input.js zeko_sound.js sound.js announce.js
                    zeko_questions.js manifest.webmanifest)
foreach(file ${ZEKO_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${ZEKO_SITE_DIR}/${file} COPYONLY)
  list(APPEND ZEKO_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/web/${file})
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/zeko7000.svg ${ZEKO_SITE_DIR}/zeko7000.svg COPYONLY)
# The example question set, for a teacher to open as ?questions=questions/aurinkokunta.txt
# and to copy.
configure_file(${CMAKE_SOURCE_DIR}/data/questions/aurinkokunta.txt
               ${ZEKO_SITE_DIR}/questions/aurinkokunta.txt COPYONLY)
set(ZEKO_SITE_FILES ${ZEKO_PAGE_FILES} zeko7000.svg zeko7000.js zeko7000.wasm zeko7000.data
                    questions/aurinkokunta.txt)
add_custom_command(
  OUTPUT ${ZEKO_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZEKO_SITE_DIR} "-DFILES=${ZEKO_SITE_FILES}"
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js -P ${CMAKE_CURRENT_LIST_DIR}/stamp_worker.cmake
  DEPENDS zeko7000 ${ZEKO_PAGE_SOURCES} ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_CURRENT_LIST_DIR}/stamp_worker.cmake
          ${CMAKE_SOURCE_DIR}/packaging/zeko7000.svg ${CMAKE_SOURCE_DIR}/data/questions/aurinkokunta.txt
  COMMENT "Generating the service worker for this build" VERBATIM)
add_custom_target(zeko_service_worker ALL DEPENDS ${ZEKO_SITE_DIR}/sw.js)

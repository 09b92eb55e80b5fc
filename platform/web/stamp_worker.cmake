# Writes SITE/sw.js from TEMPLATE: the site's FILES as the list to cache and a digest
# of their contents as the cache's version, so every new build is a new cache.
set(digests "")
set(list "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest}")
  string(APPEND list "  '${file}',\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 ZEKO_SITE_VERSION)
set(ZEKO_SITE_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

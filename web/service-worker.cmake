# Writes SITE/sw.js from TEMPLATE: the site's files (sw.js itself aside) and a
# version made from their contents.
#   cmake -DSITE=... -DTEMPLATE=... -P service-worker.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(list "")
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND all "${f}:${h}\n")
  string(APPEND list "  \"./${f}\",\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

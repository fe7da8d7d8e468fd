# Writes the page's service worker: the files it keeps, and a cache name that changes with them.
# FILES: the page's files, separated by commas.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
list(TRANSFORM FILES PREPEND "'./")
list(TRANSFORM FILES APPEND "'")
list(JOIN FILES ", " FILE_LIST)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)

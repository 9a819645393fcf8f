# cmake -DPAGE=... -DSITE=... -P service-worker.cmake: writes SITE/sw.js, the page's service
# worker PAGE/sw.js with the site's version in place of @SITE_VERSION@: the first 16 hex digits
# of the SHA-256 of the site's other files, so that a new site is a new service worker.
set(digests "")
foreach(name index.html app.js runner.js style.css lecturer.js explore.js seminar.wasm)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest} ${name}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")

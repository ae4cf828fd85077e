# Writes the service worker (site/sw.js) with this build's version: a hash of the module and of
# every file the site caches, so a new build's worker replaces the old cache.
#   cmake -DSOURCE=sw.js -DOUTPUT=<site>/sw.js "-DFILES=a;b;..." -P StampWorker.cmake
set(hashes "")
foreach(file IN LISTS FILES)
    file(SHA256 ${file} hash)
    string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE} worker)
string(REPLACE "@OKRAN_SITE_VERSION@" ${version} worker "${worker}")
file(WRITE ${OUTPUT}.new "${worker}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

# Makes the site: the page (PAGE) and the seminar's WebAssembly module (MODULE) in SITE. Without
# the module it stops with an error: a site without it could only show that it cannot run.
if(NOT MODULE OR NOT EXISTS "${MODULE}")
  message(FATAL_ERROR
    "The site needs the seminar's WebAssembly module, and there is none "
    "(SEMINAR_WASM_MODULE is \"${MODULE}\"). Configure with "
    "-DSEMINAR_WASM_MODULE=/path/to/seminar.wasm.")
endif()
file(REMOVE_RECURSE "${SITE}")
file(COPY "${PAGE}/" DESTINATION "${SITE}")
file(COPY_FILE "${MODULE}" "${SITE}/seminar.wasm")

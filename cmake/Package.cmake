# What a release contains: the two programs and the readme for Windows users, nothing else. Only
# these install rules fill the folder that tools/package.sh zips and builds the installer from, so
# no other built program (the flexAnalysis stand-in above all) can reach a package.
if(NOT WIN32)
  return()
endif()
install(TARGETS Quillmere quillmere-find RUNTIME DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)

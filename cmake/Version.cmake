# Gives a program the project's version: a VERSIONINFO resource in the Windows build (what Explorer's
# Properties and an installer show) and QUILLMERE_VERSION for the program's own --version.
function(quillmere_add_version target description)
  target_compile_definitions(${target} PRIVATE QUILLMERE_VERSION="${PROJECT_VERSION}")
  if(NOT WIN32)
    return()
  endif()
  set(internalName ${target})
  set(originalFilename ${target}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

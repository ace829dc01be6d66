# mirvalt_copy_beside_executable(<target> <file>): copies the file beside the target's executable
# in the build tree while CMake configures, into each configuration's folder under a
# multi-configuration generator (Visual Studio, Ninja Multi-Config: build/src/Release/ ...).
# The copy is binary-exact and is made again whenever the file changes (CMake then reconfigures).
function(mirvalt_copy_beside_executable target file)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  if(dir MATCHES "\\$<")
    message(FATAL_ERROR "${file} cannot be copied beside ${target}: its output folder (${dir}) "
                        "is known only when building")
  endif()
  get_filename_component(name "${file}" NAME)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES)
      configure_file("${file}" "${dir}/${config}/${name}" COPYONLY)
    endforeach()
  else()
    configure_file("${file}" "${dir}/${name}" COPYONLY)
  endif()
endfunction()

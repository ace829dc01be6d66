# libsodium as one target, Mirvalt::Sodium, whichever way the system provides it:
#  1. vcpkg's CMake package (unofficial-sodium::sodium; it defines SODIUM_STATIC itself);
#  2. pkg-config, the way on Linux and MSYS2;
#  3. the header and the library found by name (an installation unpacked by hand), with a debug
#     variant when there is one.
if(TARGET Mirvalt::Sodium)
  return()
endif()
add_library(Mirvalt::Sodium INTERFACE IMPORTED)

find_package(unofficial-sodium CONFIG QUIET)
if(TARGET unofficial-sodium::sodium)
  target_link_libraries(Mirvalt::Sodium INTERFACE unofficial-sodium::sodium)
  message(STATUS "libsodium: CMake package unofficial-sodium")
  return()
endif()

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(SODIUM QUIET IMPORTED_TARGET libsodium)
  if(TARGET PkgConfig::SODIUM)
    target_link_libraries(Mirvalt::Sodium INTERFACE PkgConfig::SODIUM)
    message(STATUS "libsodium: pkg-config, version ${SODIUM_VERSION}")
    return()
  endif()
endif()

find_path(SODIUM_INCLUDE_DIR sodium.h)
find_library(SODIUM_LIBRARY_RELEASE NAMES sodium libsodium)
find_library(SODIUM_LIBRARY_DEBUG NAMES sodiumd libsodiumd)
if(NOT SODIUM_INCLUDE_DIR OR NOT (SODIUM_LIBRARY_RELEASE OR SODIUM_LIBRARY_DEBUG))
  message(FATAL_ERROR "libsodium was not found: install it (Debian: libsodium-dev; vcpkg: libsodium) "
                      "or name it with -DSODIUM_INCLUDE_DIR=... -DSODIUM_LIBRARY_RELEASE=...")
endif()
if(SODIUM_LIBRARY_RELEASE)
  set(sodium_library "${SODIUM_LIBRARY_RELEASE}")
else()
  set(sodium_library "${SODIUM_LIBRARY_DEBUG}")
endif()

# On Windows sodium.h declares its functions dllimport unless told the library is static
# (SODIUM_STATIC). A MinGW library is static unless it is an import library (.dll.a); an MSVC
# .lib is an import library only when a libsodium DLL lies beside it or in ../bin. Known as a
# DLL, the library's DLL is installed with the program.
set(sodium_type UNKNOWN)
if(WIN32)
  get_filename_component(sodium_library_dir "${sodium_library}" DIRECTORY)
  find_file(SODIUM_DLL NAMES libsodium.dll sodium.dll
            HINTS "${sodium_library_dir}" "${sodium_library_dir}/../bin" NO_DEFAULT_PATH)
  if(sodium_library MATCHES "\\.dll\\.a$" OR (SODIUM_DLL AND NOT sodium_library MATCHES "\\.a$"))
    if(SODIUM_DLL)
      set(sodium_type SHARED)
    endif()
  else()
    target_compile_definitions(Mirvalt::Sodium INTERFACE SODIUM_STATIC)
  endif()
endif()

add_library(Mirvalt::SodiumLibrary ${sodium_type} IMPORTED)
if(sodium_type STREQUAL "SHARED")
  set_target_properties(Mirvalt::SodiumLibrary PROPERTIES IMPORTED_LOCATION "${SODIUM_DLL}"
                        IMPORTED_IMPLIB "${sodium_library}")
  if(SODIUM_LIBRARY_DEBUG)
    set_target_properties(Mirvalt::SodiumLibrary PROPERTIES IMPORTED_IMPLIB_DEBUG "${SODIUM_LIBRARY_DEBUG}")
  endif()
else()
  set_target_properties(Mirvalt::SodiumLibrary PROPERTIES IMPORTED_LOCATION "${sodium_library}")
  if(SODIUM_LIBRARY_DEBUG)
    set_target_properties(Mirvalt::SodiumLibrary PROPERTIES IMPORTED_LOCATION_DEBUG "${SODIUM_LIBRARY_DEBUG}")
  endif()
endif()
target_include_directories(Mirvalt::Sodium INTERFACE "${SODIUM_INCLUDE_DIR}")
target_link_libraries(Mirvalt::Sodium INTERFACE Mirvalt::SodiumLibrary)
message(STATUS "libsodium: ${SODIUM_INCLUDE_DIR}, ${SODIUM_LIBRARY_RELEASE} ${SODIUM_LIBRARY_DEBUG}")

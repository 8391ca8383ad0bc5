# The interface faces. DejaVu Sans and Symbola are Debian packages; the header face (Cinzel) and
# the subtitle face (Cormorant) are not, so their archives are downloaded once from the npm
# registry, pinned by version and checked by hash, into a cache folder outside the build, and
# unpacked into the build's asset folder. Nothing here is committed. Without the archives the
# build goes on and the game draws those faces with DejaVu Sans.

set(RS_FONT_DIR ${CMAKE_BINARY_DIR}/assets/fonts)

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_rs_cache_default "$ENV{XDG_CACHE_HOME}/riftsquad/fonts")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(_rs_cache_default "$ENV{HOME}/.cache/riftsquad/fonts")
else()
  set(_rs_cache_default "${CMAKE_BINARY_DIR}/_font_cache")
endif()
set(RIFTSQUAD_FONT_CACHE "${_rs_cache_default}" CACHE PATH
    "Folder keeping the downloaded font archives, shared by every build folder")
set(RIFTSQUAD_FONT_REGISTRY "https://registry.npmjs.org" CACHE STRING
    "Package registry the font archives are downloaded from")
option(RIFTSQUAD_FETCH_FONTS "Download the header and subtitle faces when they are not cached" ON)

# Debian faces: asset copies so the game finds the same files on every machine, each with the
# package's licence text beside it.
function(rs_system_font src pkg)
  if(NOT EXISTS ${src})
    message(WARNING "${src} not found: install ${pkg} (tools/install-deps.sh)")
    return()
  endif()
  foreach(_dest ${ARGN})
    configure_file(${src} ${RS_FONT_DIR}/${_dest} COPYONLY)
  endforeach()
endfunction()
function(rs_font_licence pkg)
  set(_src /usr/share/doc/${pkg}/copyright)
  if(NOT EXISTS ${_src})
    message(WARNING "${_src} not found: install ${pkg} (tools/install-deps.sh)")
    return()
  endif()
  foreach(_dest ${ARGN})
    configure_file(${_src} ${RS_FONT_DIR}/${_dest} COPYONLY)
  endforeach()
endfunction()

set(_dejavu /usr/share/fonts/truetype/dejavu)
rs_system_font(${_dejavu}/DejaVuSans.ttf fonts-dejavu-core DejaVuSans.ttf dejavu/DejaVuSans.ttf)
rs_system_font(${_dejavu}/DejaVuSans-Bold.ttf fonts-dejavu-core
  DejaVuSans-Bold.ttf dejavu/DejaVuSans-Bold.ttf)
rs_system_font(/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf fonts-symbola
  symbola/Symbola.ttf)
rs_font_licence(fonts-dejavu-core LICENSE_DejaVu dejavu/LICENSE)
rs_font_licence(fonts-symbola symbola/LICENSE)

# Faces that are not in the build's asset folder after the fetch below (for the warning and the
# install test).
set(RS_FONTS_MISSING "" CACHE INTERNAL "")
set(_rs_missing)
set(_rs_offline FALSE)  # the first failed download spares the others the wait

# rs_registry_fonts(<face> <package> <version> <sha256 of the archive>
#                   <file in package>=<asset file> ...)
function(rs_registry_fonts face package version sha256)
  set(_need FALSE)
  foreach(_map ${ARGN})
    string(REGEX REPLACE "^[^=]*=" "" _dest "${_map}")
    if(NOT EXISTS ${RS_FONT_DIR}/${_dest})
      set(_need TRUE)
    endif()
  endforeach()
  if(NOT _need)
    return()
  endif()

  # "@scope/name" is published as "<registry>/@scope/name/-/name-<version>.tgz"; the cache keeps
  # it under the name npm gives a packed archive.
  string(REGEX REPLACE "^.*/" "" _base "${package}")
  string(REGEX REPLACE "^@" "" _flat "${package}")
  string(REPLACE "/" "-" _flat "${_flat}")
  set(_archive ${RIFTSQUAD_FONT_CACHE}/${_flat}-${version}.tgz)
  set(_url ${RIFTSQUAD_FONT_REGISTRY}/${package}/-/${_base}-${version}.tgz)

  if(EXISTS ${_archive})
    file(SHA256 ${_archive} _got)
    if(NOT _got STREQUAL sha256)
      message(WARNING "${_archive} does not match its pinned hash (got ${_got}, want ${sha256}); "
                      "removing it.")
      file(REMOVE ${_archive})
    endif()
  endif()
  if(NOT EXISTS ${_archive} AND RIFTSQUAD_FETCH_FONTS AND NOT _rs_offline)
    message(STATUS "Downloading ${package} ${version} into ${RIFTSQUAD_FONT_CACHE}")
    file(MAKE_DIRECTORY ${RIFTSQUAD_FONT_CACHE})
    # A name of this configure's own, renamed into place once whole and checked, so that two
    # build folders fetching at once never read each other's half-written file.
    string(RANDOM LENGTH 8 _tag)
    set(_part ${_archive}.${_tag}.part)
    file(DOWNLOAD ${_url} ${_part} STATUS _status TIMEOUT 30 INACTIVITY_TIMEOUT 10 TLS_VERIFY ON)
    list(GET _status 0 _code)
    list(GET _status 1 _text)
    if(NOT _code EQUAL 0)
      message(STATUS "Could not download ${_url}: ${_text}")
      set(_rs_offline TRUE PARENT_SCOPE)
      file(REMOVE ${_part})
    else()
      file(SHA256 ${_part} _got)
      if(NOT _got STREQUAL sha256)
        message(WARNING "${_url} does not match its pinned hash (got ${_got}, want ${sha256}); "
                        "refusing to use it.")
        file(REMOVE ${_part})
      else()
        file(RENAME ${_part} ${_archive})
      endif()
    endif()
  endif()
  if(NOT EXISTS ${_archive})
    set(_rs_missing ${_rs_missing} "${face}|${_url}|${_archive}" PARENT_SCOPE)
    return()
  endif()

  set(_unpacked ${CMAKE_BINARY_DIR}/_font_packages/${_flat})
  file(REMOVE_RECURSE ${_unpacked})
  file(ARCHIVE_EXTRACT INPUT ${_archive} DESTINATION ${_unpacked} PATTERNS "*.ttf" "*LICENSE*")
  foreach(_map ${ARGN})
    string(REGEX REPLACE "=.*$" "" _src "${_map}")
    string(REGEX REPLACE "^[^=]*=" "" _dest "${_map}")
    if(NOT EXISTS ${_unpacked}/package/${_src})
      message(WARNING "The font package ${package} has no ${_src}")
      set(_rs_missing ${_rs_missing} "${face}|${_url}|${_archive}" PARENT_SCOPE)
      file(REMOVE_RECURSE ${_unpacked})
      return()
    endif()
    get_filename_component(_dest_dir ${RS_FONT_DIR}/${_dest} DIRECTORY)
    file(MAKE_DIRECTORY ${_dest_dir})
    file(COPY_FILE ${_unpacked}/package/${_src} ${RS_FONT_DIR}/${_dest})
    file(COPY_FILE ${_unpacked}/package/LICENSE_FONT ${_dest_dir}/LICENSE_FONT)
  endforeach()
  file(REMOVE_RECURSE ${_unpacked})
endfunction()

rs_registry_fonts(Cinzel @expo-google-fonts/cinzel 0.4.2
  c01fd783d36a3df887d78bba982691dfea1f96c23aad2df03fbc9dfc17e1c44d
  400Regular/Cinzel_400Regular.ttf=cinzel/Cinzel.ttf
  700Bold/Cinzel_700Bold.ttf=cinzel/Cinzel-Bold.ttf)
rs_registry_fonts(Cormorant @expo-google-fonts/cormorant 0.4.2
  51a2080c162bb9f737b571c72da09842bce6cfe18a2109cfbda2981acb31c1cb
  600SemiBold/Cormorant_600SemiBold.ttf=cormorant/Cormorant-SemiBold.ttf
  500Medium_Italic/Cormorant_500Medium_Italic.ttf=cormorant/Cormorant-MediumItalic.ttf)

file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/_font_packages)

if(_rs_missing)
  set(_faces)
  set(_how)
  foreach(_entry ${_rs_missing})
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _face)
    list(GET _parts 1 _url)
    list(GET _parts 2 _archive)
    list(APPEND _faces ${_face})
    string(APPEND _how "\n    ${_url}\n      -> ${_archive}")
  endforeach()
  list(JOIN _faces " and " _names)
  set(RS_FONTS_MISSING "${_faces}" CACHE INTERNAL "")
  if(NOT RIFTSQUAD_FETCH_FONTS)
    set(_why "downloads are off (RIFTSQUAD_FETCH_FONTS=OFF)")
  else()
    set(_why "the package registry could not be reached, or sent a file that failed its check")
  endif()
  message(WARNING
    "The font faces ${_names} are not installed: ${_why}. The game draws them with DejaVu Sans. "
    "To add them later, configure this build folder again while the registry is reachable "
    "(cmake -S ${CMAKE_SOURCE_DIR} -B ${CMAKE_BINARY_DIR}), or save these archives "
    "into the cache folder (RIFTSQUAD_FONT_CACHE) and configure again:${_how}")
endif()

# The interface faces. DejaVu Sans and Symbola are Debian packages; the header face (Cinzel) and
# the subtitle face (Cormorant) are not, so they come from the npm registry at configure time,
# pinned by version and checked by hash, into the build's asset folder. Nothing here is committed.

set(RS_FONT_DIR ${CMAKE_BINARY_DIR}/assets/fonts)

# Debian faces: asset copies so the game finds the same files on every machine.
function(rs_system_font src pkg)
  if(NOT EXISTS ${src})
    message(WARNING "${src} not found: install ${pkg} (tools/install-deps.sh)")
    return()
  endif()
  foreach(_dest ${ARGN})
    configure_file(${src} ${RS_FONT_DIR}/${_dest} COPYONLY)
  endforeach()
endfunction()

set(_dejavu /usr/share/fonts/truetype/dejavu)
rs_system_font(${_dejavu}/DejaVuSans.ttf fonts-dejavu-core DejaVuSans.ttf dejavu/DejaVuSans.ttf)
rs_system_font(${_dejavu}/DejaVuSans-Bold.ttf fonts-dejavu-core
  DejaVuSans-Bold.ttf dejavu/DejaVuSans-Bold.ttf)
rs_system_font(/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf fonts-symbola
  symbola/Symbola.ttf)

# rs_npm_fonts(<package@version> <sha256 of the packed archive> <file in package>=<asset file> ...)
function(rs_npm_fonts package sha256)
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

  find_program(RS_NPM npm)
  if(NOT RS_NPM)
    message(FATAL_ERROR "The fonts ${package} come from the npm registry, but npm is not installed. "
                        "Run tools/install-deps.sh (it installs npm), then configure again.")
  endif()
  set(_work ${CMAKE_BINARY_DIR}/_font_packages)
  file(MAKE_DIRECTORY ${_work})
  message(STATUS "Fetching ${package} from the npm registry")
  execute_process(
    COMMAND ${RS_NPM} pack ${package} --loglevel=error --pack-destination ${_work}
    WORKING_DIRECTORY ${_work}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
    TIMEOUT 300)
  # The archive's name is the last line npm prints.
  string(STRIP "${_out}" _out)
  string(REGEX REPLACE ".*\n" "" _out "${_out}")
  if(NOT _rc EQUAL 0 OR _out STREQUAL "" OR NOT EXISTS ${_work}/${_out})
    message(FATAL_ERROR "Could not fetch the font package ${package} from the npm registry "
                        "(is the registry reachable?). npm said:\n${_err}")
  endif()
  file(SHA256 ${_work}/${_out} _got)
  if(NOT _got STREQUAL sha256)
    file(REMOVE ${_work}/${_out})
    message(FATAL_ERROR "The font package ${package} does not match its pinned hash "
                        "(got ${_got}, want ${sha256}); refusing to use it.")
  endif()
  set(_unpacked ${_work}/${_out}.d)
  file(REMOVE_RECURSE ${_unpacked})
  file(ARCHIVE_EXTRACT INPUT ${_work}/${_out} DESTINATION ${_unpacked} PATTERNS "*.ttf" "*LICENSE*")
  foreach(_map ${ARGN})
    string(REGEX REPLACE "=.*$" "" _src "${_map}")
    string(REGEX REPLACE "^[^=]*=" "" _dest "${_map}")
    if(NOT EXISTS ${_unpacked}/package/${_src})
      message(FATAL_ERROR "The font package ${package} has no ${_src}")
    endif()
    get_filename_component(_dest_dir ${RS_FONT_DIR}/${_dest} DIRECTORY)
    file(MAKE_DIRECTORY ${_dest_dir})
    file(COPY_FILE ${_unpacked}/package/${_src} ${RS_FONT_DIR}/${_dest})
    file(COPY_FILE ${_unpacked}/package/LICENSE_FONT ${_dest_dir}/LICENSE_FONT)
  endforeach()
  file(REMOVE_RECURSE ${_unpacked})
endfunction()

rs_npm_fonts(@expo-google-fonts/cinzel@0.4.2
  c01fd783d36a3df887d78bba982691dfea1f96c23aad2df03fbc9dfc17e1c44d
  400Regular/Cinzel_400Regular.ttf=cinzel/Cinzel.ttf
  700Bold/Cinzel_700Bold.ttf=cinzel/Cinzel-Bold.ttf)
rs_npm_fonts(@expo-google-fonts/cormorant@0.4.2
  51a2080c162bb9f737b571c72da09842bce6cfe18a2109cfbda2981acb31c1cb
  600SemiBold/Cormorant_600SemiBold.ttf=cormorant/Cormorant-SemiBold.ttf
  500Medium_Italic/Cormorant_500Medium_Italic.ttf=cormorant/Cormorant-MediumItalic.ttf)

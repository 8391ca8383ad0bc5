# Installing as a Linux game: the program in bin/, its generated assets and fonts (with their
# licence texts) in share/riftsquad/, a menu entry and the icon in every size the asset
# generator draws. The program finds share/riftsquad from its own location, so the folders are
# fixed relative to the prefix. CPack packs the same tree as a .tar.gz and a .deb.

set(RS_APP_ICON_SIZES 16 32 48 64 128 256)  # as APP_ICON_SIZES in src/tools/assetgen/art.h

install(TARGETS riftsquad RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets DESTINATION share/riftsquad
  PATTERN .generated EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/riftsquad.desktop DESTINATION share/applications)
foreach(_size ${RS_APP_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/assets/icons/app/riftsquad_${_size}.png
    DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME riftsquad.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/riftsquad)

set(CPACK_PACKAGE_NAME riftsquad)
set(CPACK_PACKAGE_VENDOR "the riftsquad developers")
set(CPACK_PACKAGE_CONTACT "the riftsquad developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player 2D squad auto-battler")
set(CPACK_PACKAGE_DESCRIPTION "A squad of up to five units from four eras, each steered by up to \
three behaviour chips, fights waves of enemies by itself; between waves you shop, and at set \
waves the squad evolves.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_FILE_NAME "riftsquad-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links (dpkg-shlibdeps adds them with their least versions, and the
# C and C++ runtimes) and the system faces the game also reads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-symbola")
find_program(RS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libopenal1, libmpg123-0, libsndfile1, ")
endif()
include(CPack)

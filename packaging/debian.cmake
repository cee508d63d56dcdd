# The Debian package (scripts/package): what `cmake --install` puts in place, under /usr, with the
# runtime packages of Debian 12 the program needs. The libraries come from the linked sonames
# (libQt6*.so.6, libcurl.so.4, libxlsxwriter.so.4, libzip.so.4, libstdc++, libgcc_s, libc); the platform and SVG
# plugins, Qt's German translations and the database driver and tag reader are loaded at run time.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvello")
set(CPACK_PACKAGE_CONTACT "Tarvello <info@tarvello-music.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Music cue lists from edit decision lists (EDL)")
# The synopsis is the summary above; CPack indents the lines of the long description.
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvello reads an EDL exported by an editing system, finds the music\n\
events, computes how long each piece of music plays in the cut and\n\
exports the cue table as comma text, HTML or a spreadsheet workbook\n\
for the music cue sheet. The interface is German. Includes the\n\
command-line program tarvello-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tarvello_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(tarvello_qt_version ">= 6.4.2")
set(tarvello_deb_depends
  "libc6 (>= 2.36)"
  "libgcc-s1"
  "libstdc++6 (>= 12)"
  "libqt6core6 (${tarvello_qt_version})"
  "libqt6gui6 (${tarvello_qt_version})"
  "libqt6widgets6 (${tarvello_qt_version})"
  "libqt6svg6 (${tarvello_qt_version})"
  "qt6-qpa-plugins (${tarvello_qt_version})"
  "qt6-translations-l10n"
  "libqt6sql6-sqlite (${tarvello_qt_version})"
  "libtag1v5"
  "libcurl4"
  "libxlsxwriter4"
  "libfontconfig1"
  "libzip4"
)
list(JOIN tarvello_deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Opening the workbook and the maker's web site goes through the desktop's "open" command.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)

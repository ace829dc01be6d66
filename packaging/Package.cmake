# Packages of the installed program: cpack -G DEB in a build tree (files under /usr).
set(CPACK_PACKAGE_NAME "mirvalt")
set(CPACK_PACKAGE_VENDOR "Mirvalt")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fill in and print the supplements to grade 9 and grade 11 certificates")
set(CPACK_PACKAGE_DESCRIPTION
    "Mirvalt 2023 fills in the supplements to the Ukrainian grade 9 and grade 11\n\
school-leaving certificates: it imports the school's evaluation sheet (xls, xlsx,\n\
ods), previews each graduate's supplement over an imitation of the blank and\n\
prints it at true size onto the numbered blank.")
set(CPACK_PACKAGE_CONTACT "Mirvalt 2023 developers" CACHE STRING "The package's maintainer (Name <e-mail>)")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the executable links, as dpkg-shlibdeps finds them (Debian's dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What it loads or reads at run time without linking it: the X11/Wayland platform plugins, the
# Ukrainian texts of Qt's standard dialogs, and the Times New Roman metrics the page is laid out in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
# A local spooler to print through; the desktop's opener for the web site and the template.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, xdg-utils")
if(MIRVALT_SITE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MIRVALT_SITE_URL}")
endif()

include(CPack)

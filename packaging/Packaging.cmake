# Install rules and the Debian package: executables, menu entry, icon, AppStream metainfo,
# the udev rule and man pages. `cpack -G DEB` in the build folder writes the .deb.
include(GNUInstallDirs)

set(DSP_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DSP_MAINTAINER "DSP console maintainers <maintainers@users.noreply.c-seed-d9e68d56.example>")

# Debian wants man pages and changelogs compressed without a timestamp, so that builds repeat.
set(_gz_outputs)
function(dsp_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND gzip -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
  set(_gz_outputs ${_gz_outputs} ${output} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
foreach(_exe dspconsole dspsim dspctl)
  if(TARGET ${_exe})
    install(TARGETS ${_exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    dsp_gzip(${DSP_PACKAGING_DIR}/man/${_exe}.1 ${PROJECT_BINARY_DIR}/packaging/${_exe}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${_exe}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
dsp_gzip(${DSP_PACKAGING_DIR}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(packaging_files ALL DEPENDS ${_gz_outputs})

if(TARGET dspconsole)
  install(FILES ${DSP_PACKAGING_DIR}/dspconsole.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${DSP_PACKAGING_DIR}/dspconsole.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${DSP_PACKAGING_DIR}/dspconsole.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The file types a file manager opens with the console; shared-mime-info's trigger takes it in.
  install(FILES ${DSP_PACKAGING_DIR}/dspconsole-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME dspconsole.xml)
endif()
install(FILES ${DSP_PACKAGING_DIR}/70-dspconsole-serial.rules
        DESTINATION lib/udev/rules.d)
install(FILES ${DSP_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The server side of a line in another room, for the rack's computer.
install(FILES ${DSP_PACKAGING_DIR}/ser2net.yaml DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dspconsole)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DSP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control console for a digital loudspeaker processor")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop console for a loudspeaker processor with four inputs and eight\n\
outputs on an RS-232 or USB serial line. It finds the processors on the line\n\
by device ID, edits their equalisers, crossovers, gains, delays and limiters\n\
live while a response graph follows, and keeps programs in the processor and\n\
in files.\n\
.\n\
The package also holds dspsim, a processor simulator on a pseudo-terminal,\n\
and a udev rule that keeps ModemManager away from USB serial adapters.\n\
.\n\
Lines in another room are reached through ser2net or an RFC 2217 device\n\
server, optionally inside TLS.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DSP_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin is only a recommendation of Qt's GUI library; without it no window opens.
# gensio and OpenSSL are opened at run time, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgensio4, libssl3")
# The console's Chinese messages need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)

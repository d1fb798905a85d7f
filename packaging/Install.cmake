# What `cmake --install` puts beside the programs, and the Debian package `cpack -G DEB` makes of
# it. The programs, the hook library and the skins are installed by their own folders.

set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(app_id io.github.zentrik.Zentrik)

# udev and the systemd user manager read their folders under /usr/lib only, never a multiarch
# lib folder, so these two keep "lib".
install(FILES ${packaging}/70-zentrik-keyboard.rules DESTINATION lib/udev/rules.d)
install(FILES ${packaging}/zentrik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/zentrik.1 ${packaging}/zentrikctl.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/zentrikctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zentrikctl)
# The firmware version the updater carries; no updater ships here, so it offers none.
install(FILES ${packaging}/VER.bin DESTINATION ${ZENTRIK_INSTALL_DATADIR})

# The icon: packaging/zentrik.svg, and the same drawing in every bitmap size the desktops look for,
# rendered by a small tool at build time.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(iconrender ${packaging}/IconRender.cpp)
target_link_libraries(iconrender PRIVATE Qt6::Gui)
set(icon_sizes 16 32 48 64 128 256 512)
set(icon_files)
foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}/zentrik.png)
endforeach()
add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:iconrender>
            ${packaging}/zentrik.svg ${CMAKE_BINARY_DIR}/icons ${icon_sizes}
    DEPENDS iconrender ${packaging}/zentrik.svg
    COMMENT "Rendering the icon sizes")
add_custom_target(icons ALL DEPENDS ${icon_files})
foreach(size IN LISTS icon_sizes)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/zentrik.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging}/zentrik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The user unit names the installed zentrikctl by its full path. The prefix is the one of the
# install being made (a package is made under /usr whatever the build was configured with), so
# the unit is written when installing.
set(listen_unit ${CMAKE_BINARY_DIR}/packaging/zentrikctl-listen.service)
install(CODE "
    set(ZENTRIKCTL \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zentrikctl\")
    configure_file(\"${packaging}/zentrikctl-listen.service.in\" \"${listen_unit}\" @ONLY)
")
install(FILES ${listen_unit} DESTINATION lib/systemd/user)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zentrik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Zentrik gaming keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads and edits the lighting, key assignments, macros and performance settings the Zentrik \
USB gaming keyboard holds: a window (zentrik) and a command-line tool (zentrikctl), with the \
udev rule that gives the user at the seat access to the keyboard.")
set(ZENTRIK_PACKAGE_MAINTAINER "Zentrik developers <zentrik@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZENTRIK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debugging symbols stay in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hook library is private to the window; dpkg-shlibdeps finds it there, not in a package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What the programs need at run time that is not linked: the default-handler opener for file and
# folder keys, the Chinese font of the Chinese skins, and Qt's display plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-wqy-microhei, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/debian/postinst ${packaging}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

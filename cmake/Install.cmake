# SPDX-License-Identifier: MIT
# Installs the greeting as a desktop program (GNUInstallDirs layout) and packs it for Debian.
# The tune goes where the media player looks when the current directory has none; that folder
# is compiled in, so the prefix must be chosen when configuring, not when installing.

# Folders as a package has them, whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Under /usr and /usr/local, Debian's place for games, which the package's section and the
# manual pages' section 6 say the greeting is (both are on a Debian user's PATH); under any
# other prefix, such as ~/.local, the usual bin.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
    set(programs_dir games)
else()
    set(programs_dir ${CMAKE_INSTALL_BINDIR})
endif()
set(programs tavro tavro-record tavro-card)
install(TARGETS ${programs} RUNTIME DESTINATION ${programs_dir})
# A stripped install also drops the compilers' version notes, as Debian's own stripping does.
foreach(program IN LISTS programs)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${programs_dir}/$<TARGET_FILE_NAME:${program}>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/music.mid DESTINATION ${CMAKE_INSTALL_DATADIR}/tavro)
# The same greeting as one web page (TAVRO_WEB_PAGE, made by make web before any install).
install(FILES ${TAVRO_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tavro)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tavro.Tavro.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu icons: the 32x32 program icon at its own size and enlarged by whole pixels.
set(TAVRO_ICON_SIZES 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS TAVRO_ICON_SIZES)
    set(folder ${PROJECT_BINARY_DIR}/hicolor/${size}x${size}/apps)
    add_custom_command(
        OUTPUT ${folder}/tavro.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND icon-png ${PROJECT_SOURCE_DIR}/assets/mainicon.ico ${size} ${folder}/tavro.png
        DEPENDS icon-png ${PROJECT_SOURCE_DIR}/assets/mainicon.ico
        COMMENT "Making the ${size}x${size} menu icon"
        VERBATIM)
    list(APPEND icon_pngs ${folder}/tavro.png)
    install(FILES ${folder}/tavro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tavro_menu_icons ALL DEPENDS ${icon_pngs})

# The manual pages name the installed tune's folder; compressed as Debian ships manual pages.
set(manual_pages)
foreach(page tavro tavro-record tavro-card)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.6.in ${PROJECT_BINARY_DIR}/man/${page}.6
                   @ONLY)
    add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.6.gz
        COMMAND gzip -9 --no-name --force --keep ${PROJECT_BINARY_DIR}/man/${page}.6
        DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.6
        COMMENT "Compressing the manual page of ${page}"
        VERBATIM)
    list(APPEND manual_pages ${PROJECT_BINARY_DIR}/man/${page}.6.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_target(tavro_manual_page ALL DEPENDS ${manual_pages})

# The licence, where Debian keeps every package's: machine-readable, naming each part; and the
# changelog, compressed as Debian's are.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND gzip -9 --no-name --stdout ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(tavro_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The one thing lintian's guess gets wrong, said where lintian looks for it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tavro)

# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr.
set(CPACK_PACKAGE_NAME tavro)
set(CPACK_PACKAGE_VENDOR "TAVRO")
set(CPACK_PACKAGE_CONTACT "TAVRO maintainers <maintainers@tavro.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "New-Year greeting with falling snow and a tune")
# Lines of at most 80 characters, the width Debian's tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "One window with a Christmas-night picture on a black ground. Snowflakes of one"
    "pixel each drift down over it, slide around every shape and pile up on the"
    "picture and along the bottom of the window, while a MIDI tune is played once"
    "through FluidSynth.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, yet needed: a General MIDI SoundFont and Qt's X11 platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm | sf3-soundfont-gm, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

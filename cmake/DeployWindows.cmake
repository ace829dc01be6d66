# What the installed program needs beside mirvalt.exe to start and print on Windows.
#  - Qt: its DLLs, the plugins (platform, print support, image formats, styles), the translations
#    (the Ukrainian texts of the standard dialogs) and the compiler's runtime, put there by Qt's
#    deploy script, which runs windeployqt at install time.
#  - The other libraries the program links (QuaZip, zlib, libsodium when built as DLLs): the DLLs
#    of the imported targets it links, directly or through others ($<TARGET_RUNTIME_DLLS>).
#    Static libraries have none, and then nothing is copied.
if(COMMAND qt_generate_deploy_app_script)
  if(Qt6_VERSION VERSION_LESS 6.5)
    qt_generate_deploy_app_script(TARGET mirvalt FILENAME_VARIABLE mirvalt_deploy_script)
  else()
    qt_generate_deploy_app_script(TARGET mirvalt OUTPUT_SCRIPT mirvalt_deploy_script)
  endif()
  install(SCRIPT "${mirvalt_deploy_script}")
else()
  message(WARNING "Qt ${Qt6_VERSION} has no deploy script (Qt 6.3 and newer have): after "
                  "cmake --install, run windeployqt on the installed mirvalt.exe")
endif()

install(CODE "
  set(mirvalt_dlls \"$<TARGET_RUNTIME_DLLS:mirvalt>\")
  if(mirvalt_dlls)
    file(INSTALL \${mirvalt_dlls} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  endif()
")

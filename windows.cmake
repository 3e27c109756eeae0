# The five windows reach each other through their global instances (Control1, Glintwave1,
# GetUrl1, SetSend1, HelpWin1), so they are one library whose folders are the windows. It
# depends on the platform and the resources only: app -> windows -> platform.
file(GLOB window_sources CONFIGURE_DEPENDS
     show/*.cpp show/*.h tools/*.cpp tools/*.h exchange/*.cpp exchange/*.h browser/*.cpp browser/*.h)
add_library(windows STATIC ${window_sources})
target_link_libraries(windows PUBLIC platform_view3d platform_media platform_tethering platform_controls
                      platform_http platform_core glint_resources)

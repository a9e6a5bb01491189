# Who makes this build of the game and where its pages are: the package's
# maintainer, the metainfo's homepage and screenshots, and the privacy page
# the game opens. A distributor sets EDGEWISE_HOMEPAGE (and the maintainer);
# the other addresses follow it unless they are set too. The default,
# https://example.org/edgewise, is a placeholder that belongs to nobody.
# Included by src/CMakeLists.txt, so the window and the browser builds agree.
include_guard(GLOBAL)

set(EDGEWISE_HOMEPAGE "https://example.org/edgewise"
    CACHE STRING "The game's homepage (http or https)")
set(EDGEWISE_MAINTAINER "The Edgewise team <edgewise@example.org>"
    CACHE STRING "The package's maintainer: Name <address>")
set(EDGEWISE_SCREENSHOT_URL ""
    CACHE STRING "Where the screenshots are published (empty: EDGEWISE_HOMEPAGE/screenshots)")
set(EDGEWISE_PRIVACY_URL ""
    CACHE STRING "The privacy policy the game opens (empty: EDGEWISE_HOMEPAGE/privacy)")

foreach(url EDGEWISE_HOMEPAGE EDGEWISE_SCREENSHOT_URL EDGEWISE_PRIVACY_URL)
  if(${url} MATCHES "[\"\\\\<>&;]|[ \t\r\n]")
    message(FATAL_ERROR "${url} holds a character an address cannot hold: ${${url}}")
  endif()
  if(NOT ${url} STREQUAL "" AND NOT ${url} MATCHES "^https?://[^/]+")
    message(FATAL_ERROR "${url} must be an http or https address: ${${url}}")
  endif()
endforeach()
if(NOT EDGEWISE_MAINTAINER MATCHES "^[^<>\"\n]+ <[^<> @\n]+@[^<> @\n]+\\.[^<> @\n]+>$")
  message(FATAL_ERROR "EDGEWISE_MAINTAINER must read Name <user@host>: ${EDGEWISE_MAINTAINER}")
endif()

string(REGEX REPLACE "/+$" "" EDGEWISE_HOME_BASE "${EDGEWISE_HOMEPAGE}")
if(EDGEWISE_SCREENSHOT_URL STREQUAL "")
  set(EDGEWISE_SCREENSHOTS "${EDGEWISE_HOME_BASE}/screenshots")
else()
  string(REGEX REPLACE "/+$" "" EDGEWISE_SCREENSHOTS "${EDGEWISE_SCREENSHOT_URL}")
endif()
if(EDGEWISE_PRIVACY_URL STREQUAL "")
  set(EDGEWISE_PRIVACY "${EDGEWISE_HOME_BASE}/privacy")
else()
  set(EDGEWISE_PRIVACY "${EDGEWISE_PRIVACY_URL}")
endif()

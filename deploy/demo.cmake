# The demo build: every host is the demo portal on this machine's loopback.
# Channel 0 shows the test controls, so a launch link can be typed in even
# where the embedded browser cannot render the login page.
set(QV_CHANNEL_ID 0)
set(QV_COMPANY_NAME "Quorvale Studio")
set(QV_ALLOW_PORTS ON)
# The portal's port. Another can be chosen at configure time
# (-DQV_DEMO_PORT=...), so that two checkouts' end-to-end checks can run side
# by side, each with its own portal.
if(NOT QV_DEMO_PORT)
  set(QV_DEMO_PORT 18731)
endif()
set(QV_PLATFORM_TAG "WD")
set(QV_CHAT_ID "3f2a9c0d4b7e4e1fa6c8d2b5e9017c3a")
set(QV_SERVICE_ACCOUNT "qrvlkf")
foreach(row RANGE 1 11)
  foreach(field LOGIN SITE PAY SERVICE FORUM)
    set(QV_HOST_${row}_${field} "127.0.0.1:${QV_DEMO_PORT}")
  endforeach()
endforeach()

# The application identity, written once into a generated header that both the
# program and its tests include.
set(VELLUMIO_PRODUCT_NAME "Vellumio")
set(VELLUMIO_IDENTIFIER "br.korvane.vellumio")
set(VELLUMIO_COMPANY "korvane")
string(TOLOWER "${VELLUMIO_PRODUCT_NAME}" _lower_name)
set(VELLUMIO_RELEASE "${_lower_name}@${PROJECT_VERSION}")

# The ingest origin is the DSN's scheme and host: the pages' error reports go
# there, so the content security policy admits exactly it.
if(NOT VELLUMIO_SENTRY_DSN MATCHES "^(https?)://[^@/]+@([^/]+)/[0-9]+$")
  message(FATAL_ERROR "VELLUMIO_SENTRY_DSN is not a DSN: ${VELLUMIO_SENTRY_DSN}")
endif()
set(VELLUMIO_INGEST_ORIGIN "${CMAKE_MATCH_1}://${CMAKE_MATCH_2}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/app_identity.hpp.in
               ${CMAKE_BINARY_DIR}/generated/app_identity.hpp @ONLY)

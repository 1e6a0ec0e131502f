# SPDX-License-Identifier: MIT
# The tools the web build runs on the build machine, exported from this native build for
# the emscripten one to import (see WebBuild.cmake).
export(TARGETS embed font-data make-page tune-wav icon-png tavro-snow tavro-card FILE ${PROJECT_BINARY_DIR}/host-tools.cmake)

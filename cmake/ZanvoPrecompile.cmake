# zanvo_precompile(<target> [WIDGETS] [TESTS] [HEADERS <header>...])
# zanvo_precompile(<target> REUSE_FROM <other target>)
#
# Precompiles the headers that the sources of <target> include over and over: the standard
# library, the Qt classes used most, and the heaviest headers of the core library. Nearly all of
# the time of parsing a source goes into these, and they change seldom; a change to one of the
# project headers listed here rebuilds the whole target, which it mostly did anyway.
#   WIDGETS     adds the common widget classes (targets that link QtWidgets).
#   TESTS       adds GoogleTest, GoogleMock and the test support (targets of tests/).
#   HEADERS     adds headers of the target's own ("<x.h>" for a library header, "x.h" for one of
#               ours, found along the include path).
#   REUSE_FROM  takes the precompiled header of another target instead of making one. GCC uses
#               it only when every macro defined for the other target is defined alike for this
#               one (the other target's compile definitions must be a subset of this target's),
#               the optimisation is on for both or off for both, and both are compiled as
#               position-independent code; otherwise it warns (-Winvalid-pch) and parses the
#               headers as usual.
#
# The forced include hides a header that misses an include of its own; configuring with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without precompiled headers and shows it.

set(ZANVO_PCH_STD
    <algorithm>
    <functional>
    <memory>
    <optional>
    <stdexcept>
    <utility>
    <vector>
)

set(ZANVO_PCH_QT
    <QByteArray>
    <QCoreApplication>
    <QDateTime>
    <QDir>
    <QFile>
    <QFileInfo>
    <QHash>
    <QList>
    <QLocale>
    <QRegularExpression>
    <QSet>
    <QString>
    <QStringList>
)

set(ZANVO_PCH_WIDGETS
    <QApplication>
    <QBoxLayout>
    <QComboBox>
    <QLabel>
    <QLineEdit>
    <QPushButton>
    <QWidget>
)

set(ZANVO_PCH_TESTS
    <gmock/gmock.h>
    <gtest/gtest.h>
    [["support/ZanvoTest.h"]]
)

function(zanvo_precompile target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "WIDGETS;TESTS" "REUSE_FROM" "HEADERS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "zanvo_precompile: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_REUSE_FROM)
        if(ARG_WIDGETS OR ARG_TESTS OR ARG_HEADERS)
            message(FATAL_ERROR "zanvo_precompile: REUSE_FROM takes the other target's headers")
        endif()
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
        return()
    endif()

    set(headers ${ZANVO_PCH_STD} ${ZANVO_PCH_QT})
    if(ARG_WIDGETS)
        list(APPEND headers ${ZANVO_PCH_WIDGETS})
    endif()
    if(ARG_TESTS)
        list(APPEND headers ${ZANVO_PCH_TESTS})
    endif()
    foreach(header IN LISTS ARG_HEADERS)
        if(header MATCHES "^<.*>$")
            list(APPEND headers "${header}")
        else()
            list(APPEND headers "\"${header}\"")
        endif()
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
